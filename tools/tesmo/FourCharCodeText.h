// SPDX-License-Identifier: MIT
#pragma once
// Four-character codes as they appear on the command line: four printable characters, or
// eight uppercase hexadecimal digits for a code with unprintable bytes.

#include <optional>
#include <string>
#include <string_view>

#include "ComponentDescription.h"

namespace tesmo {

std::optional<OSType> parseFourCharCode(std::string_view text);

// The same text form, for the report: the four characters when all are printable, else
// eight uppercase hexadecimal digits.
std::string fourCharCodeText(OSType code);

}  // namespace tesmo
