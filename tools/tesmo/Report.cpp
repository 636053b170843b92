// SPDX-License-Identifier: MIT
#include "Report.h"

namespace tesmo {

void Report::line(const std::string& text)
{
    std::fputs(text.c_str(), mOut);
    std::fputc('\n', mOut);
}

void Report::heading(const std::string& text)
{
    if (mDetail != Detail::ProblemsOnly)
        line(text);
}

void Report::passed(const std::string& step, const std::string& detail)
{
    if (mDetail != Detail::ProblemsOnly)
        line("  PASS  " + step + ": " + detail);
}

void Report::failed(const std::string& step, const std::string& reason)
{
    ++mFailures;
    line("  FAIL  " + step + ": " + reason);
}

void Report::parameterInfo(const std::string& text)
{
    if (mDetail == Detail::Full)
        line("        " + text);
}

void Report::verdict()
{
    // With ProblemsOnly a component without failures leaves the report empty, so the caller has to
    // go by anyFailed().
    if (mDetail == Detail::ProblemsOnly)
        return;
    if (anyFailed())
        line("* * FAIL * *  " + std::to_string(mFailures) + " check(s) failed");
    else
        line("* * PASS * *");
}

}  // namespace tesmo
