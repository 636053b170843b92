// SPDX-License-Identifier: MIT
#include "ValidationReport.h"

// Both functions walk a report line by line through views into it and copy out only the lines they
// keep, one into a single joined text and the other into a list.
std::string failingLines(std::string_view report, std::string_view stoppedLine, std::size_t inMaxLines)
{
    std::string lines;
    std::size_t kept = 0;
    std::size_t start = 0;
    while (start < report.size()) {
        std::size_t end = report.find('\n', start);
        if (end == std::string_view::npos)
            end = report.size();
        const std::string_view line = report.substr(start, end - start);
        start = end + 1;
        const bool failing = line.find("FAIL") != std::string_view::npos
            || line.find("ERROR") != std::string_view::npos || line.find("CRASHED") != std::string_view::npos
            || (!stoppedLine.empty() && line.find(stoppedLine) != std::string_view::npos);
        if (!failing)
            continue;
        // Tested before the line is added, so the ellipsis appears only if a further failing line
        // exists: with a limit of 12, exactly 12 failing lines end without it.
        if (kept == inMaxLines) {
            lines += "\u2026\n";
            break;
        }
        // A line of blanks alone gives npos, which substr would reject by throwing; the line's
        // size gives an empty text instead.
        const std::size_t first = line.find_first_not_of(" \t");
        lines += line.substr(first == std::string_view::npos ? line.size() : first);
        lines += '\n';
        ++kept;
    }
    // The ellipsis also ends in a line break, so this takes off one '\n' and never a byte of a
    // multibyte character.
    if (!lines.empty())
        lines.pop_back();
    return lines;
}

std::vector<std::string> reportLines(std::string_view report)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < report.size()) {
        const std::size_t end = report.find('\n', from);
        const std::size_t to = end == std::string_view::npos ? report.size() : end;
        if (to > from)
            lines.emplace_back(report.substr(from, to - from));
        // Steps past the line break; after a last line without one, this is size + 1 and ends the
        // loop.
        from = to + 1;
    }
    return lines;
}
