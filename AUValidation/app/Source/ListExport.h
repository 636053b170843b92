// SPDX-License-Identifier: MIT
#pragma once
// The list as a file for other programs: one record per entry, as CSV (RFC 4180: comma
// separated, CRLF line ends, fields with a comma, quote or line break quoted and their quotes
// doubled) or as a JSON array of objects, both UTF-8.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ExportedEntry {
    std::string name;
    std::string maker;
    std::string version;  // as the table shows it
    std::string installedVersion;  // what the bundle declares now; empty when not installed
    std::string result;  // as the table shows it (see RowTexts.h)
    std::int32_t resultCode = 0;
    bool on = false;
    bool installed = false;
    std::string path;  // the component's bundle; empty when not installed
    std::vector<std::string> failures;  // the failing lines of this run's report, if any
};

enum class ExportFormat { Csv, Json };

// JSON for a name ending in ".json" (any case), CSV for every other.
ExportFormat exportFormatFor(std::string_view path);

// headings: the CSV's first record, one per field in the order of ExportedEntry. A record's
// failing lines are one field, a line feed between lines.
std::string csvOf(const std::vector<ExportedEntry>& entries, const std::vector<std::string>& headings);
// As above, each record followed by the fields of moreFields at its position (the headings
// name them too).
std::string csvOf(const std::vector<ExportedEntry>& entries, const std::vector<std::string>& headings,
    const std::vector<std::vector<std::string>>& moreFields);
std::string jsonOf(const std::vector<ExportedEntry>& entries);

// Appends text as a JSON string, quoted and escaped; UTF-8 passes as it is.
void appendJsonString(std::string& out, std::string_view text);
