// SPDX-License-Identifier: MIT
#pragma once
// Four-character codes ("aufx"): four bytes read as one big-endian word.

#include <optional>
#include <string>
#include <string_view>

#include "ComponentDescription.h"

namespace registry {

// The code of a text of exactly four bytes; nothing for any other length.
constexpr std::optional<OSType> fourCharCode(std::string_view text)
{
    if (text.size() != 4) {
        return std::nullopt;
    }
    OSType code = 0;
    for (const char c : text) {
        code = (code << 8) | static_cast<std::uint8_t>(c);
    }
    return code;
}

// The four bytes of a code as text ("aufx"), whatever they are.
std::string fourCharString(OSType code);

// The form shown to people and passed on command lines: the four characters when all are
// printable ASCII, else eight uppercase hexadecimal digits; always NUL-terminated.
void fourCharCodeText(OSType code, char (&text)[9]);

}  // namespace registry
