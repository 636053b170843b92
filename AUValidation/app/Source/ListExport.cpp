// SPDX-License-Identifier: MIT
#include "ListExport.h"

#include <algorithm>
#include <cstdio>

// Writes the list of entries as CSV or JSON text, with the format chosen from the end of the file
// name. Both writers build one string in memory, record by record, and pass text through their own
// escaping helper, so names and report lines cannot break the structure. Writing the result to a
// file is left to the caller.
ExportFormat exportFormatFor(std::string_view path)
{
    constexpr std::string_view kJson = ".json";
    // A shorter path would make the subtraction below wrap, and substr would throw.
    if (path.size() < kJson.size())
        return ExportFormat::Csv;
    const std::string_view end = path.substr(path.size() - kJson.size());
    // Folds ASCII capitals itself, independent of the locale: "List.JSON" is JSON.
    const bool json = std::equal(end.begin(), end.end(), kJson.begin(),
        [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
    return json ? ExportFormat::Json : ExportFormat::Csv;
}

namespace {

void appendCsvField(std::string& out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        // A quote inside a quoted field is doubled: a "b" is written as "a ""b""".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendCsvRecord(std::string& out, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        appendCsvField(out, fields[i]);
    }
    out += "\r\n";
}

// The line feed between two lines makes appendCsvField quote the field, so several failures stay
// within one record.
std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : "\n") + line;
    return joined;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and be taken for
        // control characters below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;  // UTF-8 passes as it is
        }
    }
    out += '"';
}

std::string csvOf(const std::vector<ExportedEntry>& entries, const std::vector<std::string>& headings)
{
    return csvOf(entries, headings, {});
}

std::string csvOf(const std::vector<ExportedEntry>& entries, const std::vector<std::string>& headings,
    const std::vector<std::vector<std::string>>& moreFields)
{
    std::string out;
    appendCsvRecord(out, headings);
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const ExportedEntry& e = entries[at];
        // The order must match the headings, since CSV ties a value to its column by position
        // alone.
        std::vector<std::string> fields{e.name, e.maker, e.version, e.installedVersion, e.result,
            std::to_string(e.resultCode), e.on ? "1" : "0", e.installed ? "1" : "0", e.path,
            joinedLines(e.failures)};
        // Matched by index, so moreFields must follow the order of entries. An entry past its end
        // gets no extra fields and its record is shorter.
        if (at < moreFields.size())
            fields.insert(fields.end(), moreFields[at].begin(), moreFields[at].end());
        appendCsvRecord(out, fields);
    }
    return out;
}

std::string jsonOf(const std::vector<ExportedEntry>& entries)
{
    std::string out = "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ExportedEntry& e = entries[i];
        out += i == 0 ? "\n  {" : ",\n  {";
        // The key is written unescaped, so it must be a plain literal. The value is always quoted,
        // which is why numbers and booleans are appended outside this helper.
        const auto field = [&out](const char* key, std::string_view value, bool first = false) {
            out += first ? "\"" : ", \"";
            out += key;
            out += "\": ";
            appendJsonString(out, value);
        };
        field("name", e.name, true);
        field("manufacturer", e.maker);
        field("version", e.version);
        field("installedVersion", e.installedVersion);
        field("result", e.result);
        out += ", \"resultCode\": " + std::to_string(e.resultCode);
        out += std::string(", \"on\": ") + (e.on ? "true" : "false");
        out += std::string(", \"installed\": ") + (e.installed ? "true" : "false");
        field("path", e.path);
        out += ", \"failures\": [";
        for (std::size_t line = 0; line < e.failures.size(); ++line) {
            if (line > 0)
                out += ", ";
            appendJsonString(out, e.failures[line]);
        }
        out += "]}";
    }
    // No entries give "[]" on one line; otherwise the closing bracket gets its own.
    out += entries.empty() ? "]\n" : "\n]\n";
    return out;
}
