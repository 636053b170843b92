// SPDX-License-Identifier: MIT
#include "HistoryText.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "Application.h"
#include "LocalizedFormat.h"

namespace {

// Turns history records into localised sentences for display. Both descriptions take their day
// from dayText, and clock times and days alike pass through localTime, which shifts a date counted
// from 2001 onto the Unix epoch and splits it in the user's time zone. Word order is left to the
// translated pattern, which localizedFormat fills.
constexpr std::int64_t kUnixTo2001 = 978307200;

std::tm localTime(const plist::Date& date)
{
    // A date of 0 seconds becomes 978307200, midnight UTC on 1 January 2001, which still reads as
    // 31 December in zones west of Greenwich.
    const std::time_t since1970 = static_cast<std::time_t>(date.seconds + kUnixTo2001);
    std::tm parts{};
    ::localtime_r(&since1970, &parts);
    return parts;
}

std::string whyText(const std::string& why)
{
    if (why == history::kWhyFailed)
        return toolkit::localizedString("failed");
    if (why == history::kWhyCrashed)
        return toolkit::localizedString("crashed");
    // Whatever is neither of the two reasons above reads as timed out, an unknown reason included.
    return toolkit::localizedString("timed out");
}

}  // namespace

std::string dayText(const plist::Date& date)
{
    static constexpr std::array<const char*, 12> kMonths = {toolkit::localizableKey("January"),
        toolkit::localizableKey("February"), toolkit::localizableKey("March"),
        toolkit::localizableKey("April"), toolkit::localizableKey("May"), toolkit::localizableKey("June"),
        toolkit::localizableKey("July"), toolkit::localizableKey("August"),
        toolkit::localizableKey("September"), toolkit::localizableKey("October"),
        toolkit::localizableKey("November"), toolkit::localizableKey("December")};
    const std::tm parts = localTime(date);
    // tm_mon counts from 0, so January is the first key. The remainder leaves 0 to 11 as they are
    // and keeps the index inside the array for other values.
    const auto month = static_cast<std::size_t>(parts.tm_mon) % kMonths.size();
    return localizedFormat(toolkit::localizableKey("%1 %2"),
        {std::to_string(parts.tm_mday), toolkit::localizedString(kMonths[month])});
}

std::string switchedOffDescription(const history::SwitchedOff& off)
{
    // The shorter pattern keeps the sentence from ending in a dash with nothing after it.
    if (off.firstFailingLine.empty())
        return localizedFormat(
            toolkit::localizableKey("Switched off on %1: %2"), {dayText(off.when), whyText(off.why)});
    return localizedFormat(toolkit::localizableKey("Switched off on %1: %2 — %3"),
        {dayText(off.when), whyText(off.why), off.firstFailingLine});
}

std::string runDescription(const history::Run& run)
{
    const std::tm parts = localTime(run.time);
    char clock[8];
    // The remainders hold hour and minute to two digits, so "14:03" and its terminator need six of
    // the eight bytes.
    std::snprintf(clock, sizeof clock, "%02d:%02d", parts.tm_hour % 24, parts.tm_min % 60);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", run.seconds);
    return localizedFormat(
        toolkit::localizableKey("Validated on %1 at %2 (%3 s)"), {dayText(run.time), clock, seconds});
}
