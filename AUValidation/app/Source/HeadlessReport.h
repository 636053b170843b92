// SPDX-License-Identifier: MIT
#pragma once
// The headless report of the component list, for scripts and CI servers: JSON with a schema
// version, JUnit XML (one test case per component), or CSV as Export List writes it.

#include <optional>
#include <string>
#include <vector>

#include "ListExport.h"
#include "PlistValue.h"
#include "StatusCounts.h"
#include "UtilityOptions.h"

namespace cli {

inline constexpr int kReportSchema = 1;

// One component as the report gives it: its row as the table shows it, and what this run did.
struct ReportedComponent {
    ExportedEntry shown;
    // The four-character codes as text; none without a whole component description.
    std::optional<std::string> type;
    std::optional<std::string> subtype;
    std::optional<std::string> manufacturer;
    bool validated = false;  // this run validated it
    bool timedOut = false;  // this run ended it for staying silent
    std::vector<std::string> report;  // this run's report, by line
    double seconds = 0;  // how long this run's validation took
    // Why and since when it is off, when it is switched off for a problem, and whether its
    // bundle changed since.
    struct SwitchedOff {
        std::string why;
        std::string when;  // UTC, as "2027-01-04T14:03:00Z"
        bool changedSince = false;
    };
    std::optional<SwitchedOff> switchedOff;
};

struct ReportHeader {
    std::string cachePath;
    std::string checksum;  // "verified", "mismatch" or "mended"
    std::optional<std::string> toolVersion;  // none when the tool is missing or its version unusable
    StatusCounts counts;
};

// The result as a word for scripts: passed, failed, crashed, crashed-in-host-scan,
// not-validated, timed-out or unknown.
std::string resultWord(const ReportedComponent& component);

// CSV headings are the localised texts that Export List writes, then those of the three
// switched-off columns (why, when, changed since).
std::string reportText(ReportFormat format, const ReportHeader& header,
    const std::vector<ReportedComponent>& components, const std::vector<std::string>& csvHeadings);

// Text made safe for a strict UTF-8 reader: each byte that is not part of a well-formed UTF-8
// sequence becomes U+FFFD (clipped tool output can end inside a character).
std::string wellFormedUtf8(std::string_view text);

// A date of a property list (seconds since 2001-01-01 UTC) as ISO 8601 UTC text.
std::string isoTime(const plist::Date& date);

}  // namespace cli
