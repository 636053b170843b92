// SPDX-License-Identifier: MIT
#pragma once
// What a validation's report says went wrong, for a short help text beside its result.

#include <string>
#include <string_view>
#include <vector>

// The report's lines that tell of a failure (the tool's FAIL lines, the runner's errors, a
// crash or a stop), at most inMaxLines of them, then "…" when there are more.
std::string failingLines(std::string_view report, std::string_view stoppedLine, std::size_t inMaxLines = 12);

// The report's lines that hold anything, in order, without their line ends.
std::vector<std::string> reportLines(std::string_view report);
