// SPDX-License-Identifier: MIT
#include "HeadlessReport.h"

#include <cstdio>
#include <ctime>

#include "ResultCode.h"

namespace cli {
namespace {

// The length of the well-formed UTF-8 sequence at the start of text, 0 when there is none.
std::size_t sequenceLength(std::string_view text)
{
    // Bytes are compared as unsigned, since a signed char would make everything from 0x80 up
    // negative and fail each range test. The text must not be empty: its first byte is read at
    // once.
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0x80 to 0xBF can only continue a sequence, and 0xC0 and 0xC1 could only start an overlong
    // one, so all of them fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The size is tested first so that a sequence cut off at the end of the text is never read
    // past it. Only the second byte has limits that depend on the lead: E0 80 fails here because
    // E0 asks for at least A0.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t at = 2; at < length; ++at)
        if (byte(at) < 0x80 || byte(at) > 0xBF)
            return 0;
    return length;
}

// Serves both attribute values and element text, which is why the double quote is escaped too.
// Going byte by byte cannot split a character, since the bytes of a multi-byte sequence are all
// 0x80 or above and match none of the cases.
void appendXmlText(std::string& out, std::string_view text)
{
    for (const char c : wellFormedUtf8(text)) {
        // Unsigned, or the bytes of every non-ASCII character would count as below 0x20 and be
        // replaced.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (byte < 0x20 && c != '\n' && c != '\t')
            out += byte == '\r' ? "&#13;" : "\xEF\xBF\xBD";  // XML 1.0 has no other control characters
        else
            out += c;
    }
}

void appendJson(std::string& out, std::string_view text)
{
    appendJsonString(out, wellFormedUtf8(text));
}

// A missing text becomes a bare null, which a reader can tell from an empty string.
void appendJsonOrNull(std::string& out, const std::optional<std::string>& text)
{
    if (text)
        appendJson(out, *text);
    else
        out += "null";
}

std::string secondsText(double seconds)
{
    // Three decimals, so 1.5 gives "1.500"; snprintf cuts a number too long for the buffer instead
    // of writing past it.
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// Every line ends in a newline, the last one too; no lines give an empty text.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The JSON is put together by hand in a fixed key order. Texts go through appendJson; numbers,
// booleans and null are written raw.
std::string jsonReport(const ReportHeader& header, const std::vector<ReportedComponent>& components)
{
    std::string out = "{\n  \"schema\": " + std::to_string(kReportSchema) + ",\n  \"toolVersion\": ";
    appendJsonOrNull(out, header.toolVersion);
    out += ",\n  \"cache\": {\"path\": ";
    appendJson(out, header.cachePath);
    out += ", \"checksum\": ";
    appendJson(out, header.checksum);
    // The totals come from the header as the caller counted them and are not recounted from the
    // components.
    const StatusCounts& counts = header.counts;
    out += "},\n  \"summary\": {\"components\": " + std::to_string(counts.components)
        + ", \"on\": " + std::to_string(counts.on) + ", \"failed\": " + std::to_string(counts.failed)
        + ", \"crashed\": " + std::to_string(counts.crashed)
        + ", \"notInstalled\": " + std::to_string(counts.notInstalled) + "},\n  \"components\": [";
    for (std::size_t at = 0; at < components.size(); ++at) {
        const ReportedComponent& component = components[at];
        const ExportedEntry& shown = component.shown;
        out += at == 0 ? "\n    {" : ",\n    {";
        const auto field = [&out](const char* key) {
            // Only the first field of a component finds the opening brace at the end of out; the
            // later ones find the end of a value and so put a comma first.
            out += out.back() == '{' ? "\"" : ", \"";
            out += key;
            out += "\": ";
        };
        const auto text = [&](const char* key, const std::optional<std::string>& value) {
            field(key);
            appendJsonOrNull(out, value);
        };
        const auto raw = [&](const char* key, const std::string& value) {
            field(key);
            out += value;
        };
        const auto unlessEmpty = [](const std::string& value) {
            return value.empty() ? std::nullopt : std::optional<std::string>(value);
        };
        text("name", shown.name);
        text("maker", shown.maker);
        text("version", shown.version);
        text("installedVersion", unlessEmpty(shown.installedVersion));
        text("type", component.type);
        text("subtype", component.subtype);
        text("manufacturer", component.manufacturer);
        raw("enabled", shown.on ? "true" : "false");
        raw("installed", shown.installed ? "true" : "false");
        // "result" is the fixed word from resultWord, for programs to test, while "label" is the
        // text the table shows. After a time-out the word is "timed-out" whatever "code" says.
        text("result", resultWord(component));
        text("label", shown.result);
        raw("code", std::to_string(shown.resultCode));
        text("path", shown.installed ? std::optional<std::string>(shown.path) : std::nullopt);
        field("switchedOff");
        if (const auto& off = component.switchedOff) {
            out += "{\"why\": ";
            appendJson(out, off->why);
            out += ", \"when\": ";
            appendJson(out, off->when);
            out += std::string(", \"changedSince\": ") + (off->changedSince ? "true" : "false") + "}";
        } else {
            out += "null";
        }
        // A component that was not validated has no "report" or "seconds" key at all, rather than
        // null ones.
        if (component.validated) {
            field("report");
            out += "[";
            for (std::size_t line = 0; line < component.report.size(); ++line) {
                if (line > 0)
                    out += ", ";
                appendJson(out, component.report[line]);
            }
            out += "]";
            raw("seconds", secondsText(component.seconds));
        }
        out += "}";
    }
    // With no components the array closes on the line it was opened, as "[]".
    out += components.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// One test case per component: a failure for a failed validation, an error for a crash or a
// time-out, skipped for one that is not installed, switched off or not validated.
std::string junitReport(const ReportHeader& header, const std::vector<ReportedComponent>& components)
{
    enum class Outcome { Passed, Failure, Error, Skipped };
    // The outcomes are settled in a pass of their own because the testsuite tag carries their
    // totals and is written before the first case; the second loop reads them back by the same
    // index.
    std::vector<Outcome> outcomes;
    int failures = 0;
    int errors = 0;
    int skipped = 0;
    double seconds = 0;
    for (const ReportedComponent& component : components) {
        const std::string word = resultWord(component);
        Outcome outcome = Outcome::Passed;
        // The order of these tests decides. A component that is not installed is skipped even if
        // its last result was a failure, but one that failed and is off still counts as a failure,
        // because its result is looked at before its on state.
        if (!component.shown.installed)
            outcome = Outcome::Skipped;
        else if (word == "failed")
            outcome = Outcome::Failure;
        else if (word == "crashed" || word == "crashed-in-host-scan" || word == "timed-out")
            outcome = Outcome::Error;
        else if (!component.shown.on || word == "not-validated" || word == "unknown")
            outcome = Outcome::Skipped;
        failures += static_cast<int>(outcome == Outcome::Failure);
        errors += static_cast<int>(outcome == Outcome::Error);
        skipped += static_cast<int>(outcome == Outcome::Skipped);
        seconds += component.seconds;
        outcomes.push_back(outcome);
    }

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuite name=\"AUValidation\" tests=\""
        + std::to_string(components.size()) + "\" failures=\"" + std::to_string(failures) + "\" errors=\""
        + std::to_string(errors) + "\" skipped=\"" + std::to_string(skipped) + "\" time=\""
        + secondsText(seconds) + "\">\n  <properties>\n    <property name=\"schema\" value=\""
        + std::to_string(kReportSchema) + "\"/>\n    <property name=\"cache\" value=\"";
    appendXmlText(out, header.cachePath);
    out += "\"/>\n    <property name=\"checksum\" value=\"";
    appendXmlText(out, header.checksum);
    out += "\"/>\n    <property name=\"toolVersion\" value=\"";
    // An attribute has no null, so an unknown tool version is written as an empty value here.
    appendXmlText(out, header.toolVersion.value_or(""));
    out += "\"/>\n  </properties>\n";
    for (std::size_t at = 0; at < components.size(); ++at) {
        const ReportedComponent& component = components[at];
        out += "  <testcase classname=\"";
        appendXmlText(out, component.shown.maker);
        out += "\" name=\"";
        appendXmlText(out, component.shown.name);
        out += "\" time=\"" + secondsText(component.seconds) + "\"";
        const Outcome outcome = outcomes[at];
        // The short form is only for a case with nothing to put inside it: no switch-off facts, no
        // outcome element and no output.
        if (outcome == Outcome::Passed && !component.validated && !component.switchedOff) {
            out += "/>\n";
            continue;
        }
        out += ">\n";
        if (const auto& off = component.switchedOff) {
            // As test runners record a case's own facts: properties first in the case.
            out += "    <properties>\n      <property name=\"switchedOff.why\" value=\"";
            appendXmlText(out, off->why);
            out += "\"/>\n      <property name=\"switchedOff.when\" value=\"";
            appendXmlText(out, off->when);
            out += std::string("\"/>\n      <property name=\"switchedOff.changedSince\" value=\"")
                + (off->changedSince ? "true" : "false") + "\"/>\n    </properties>\n";
        }
        const std::string word = resultWord(component);
        if (outcome != Outcome::Passed) {
            const char* element = outcome == Outcome::Failure ? "failure"
                : outcome == Outcome::Error                   ? "error"
                                                              : "skipped";
            out += std::string("    <") + element + " message=\"";
            // A component skipped for being off says so; the others give their result.
            const bool off = outcome == Outcome::Skipped && component.shown.installed && !component.shown.on;
            appendXmlText(out, off ? "switched off; " + component.shown.result : component.shown.result);
            out += "\"";
            // The word can go in unescaped because resultWord returns only fixed words without
            // markup characters.
            if (outcome != Outcome::Skipped)
                out += " type=\"" + word + "\"";
            out += "/>\n";
        }
        if (component.validated) {
            out += "    <system-out>";
            appendXmlText(out, joined(component.report));
            out += "</system-out>\n";
        }
        out += "  </testcase>\n";
    }
    out += "</testsuite>\n";
    return out;
}

}  // namespace

// Each byte that starts no well-formed sequence becomes U+FFFD and the scan goes on at the next
// byte, so the text after it is kept. The bytes 61 C3 28 give "a", U+FFFD and "(": C3 needs a
// continuation byte and 28 is none.
std::string wellFormedUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = sequenceLength(text);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // One byte at a time, so a three-byte character cut to two bytes leaves two
            // replacement characters.
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

std::string isoTime(const plist::Date& date)
{
    // The date counts seconds from the start of 2001 in UTC and time_t from 1970; this is the
    // distance between them. A date of 86400 gives "2001-01-02T00:00:00Z".
    constexpr std::int64_t kUnixTo2001 = 978307200;
    const auto since1970 = static_cast<std::time_t>(date.seconds + kUnixTo2001);
    std::tm utc{};
    char text[32];
    // A time that cannot be broken down or does not fit the buffer gives an empty text.
    if (gmtime_r(&since1970, &utc) == nullptr
        || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0)
        return {};
    return text;
}

std::string resultWord(const ReportedComponent& component)
{
    // Tested before the code, so a time-out wins over whatever result the entry holds.
    if (component.timedOut)
        return "timed-out";
    const result::ResultCode* row = result::find(component.shown.resultCode);
    if (row == nullptr)
        return "unknown";
    switch (row->kind) {
    // A validation that only gave warnings counts as passed.
    case result::Kind::Passed:
    case result::Kind::Warned:
        return "passed";
    case result::Kind::Failed:
        return "failed";
    case result::Kind::Crashed:
        return "crashed";
    case result::Kind::CrashedInHostScan:
        return "crashed-in-host-scan";
    case result::Kind::NotValidated:
        return "not-validated";
    }
    return "unknown";
}

std::string reportText(ReportFormat format, const ReportHeader& header,
    const std::vector<ReportedComponent>& components, const std::vector<std::string>& csvHeadings)
{
    switch (format) {
    case ReportFormat::Json:
        return jsonReport(header, components);
    case ReportFormat::Junit:
        return junitReport(header, components);
    case ReportFormat::Csv:
        break;
    }
    std::vector<ExportedEntry> rows;
    // Runs parallel to rows: every component adds exactly one entry of three cells to it, empty
    // ones when it was not switched off, so the extra columns stay beside their own row.
    std::vector<std::vector<std::string>> switchedOff;
    rows.reserve(components.size());
    switchedOff.reserve(components.size());
    for (const ReportedComponent& component : components) {
        rows.push_back(component.shown);
        if (const auto& off = component.switchedOff)
            switchedOff.push_back({off->why, off->when, off->changedSince ? "1" : "0"});
        else
            switchedOff.push_back({"", "", ""});
    }
    return csvOf(rows, csvHeadings, switchedOff);
}

}  // namespace cli
