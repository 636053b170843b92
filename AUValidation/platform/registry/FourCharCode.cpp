// SPDX-License-Identifier: MIT
#include "FourCharCode.h"

#include <cstdio>
#include <cstring>

namespace registry {

// Turns a code back into text, taking bytes from the top down so that 0x61756678 gives "aufx".
std::string fourCharString(OSType code)
{
    std::string text(4, '\0');
    for (std::size_t i = 0; i < 4; ++i) {
        text[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    }
    return text;
}

void fourCharCodeText(OSType code, char (&text)[9])
{
    // Clearing all nine bytes also supplies the NUL after a four-character result.
    std::memset(text, 0, sizeof text);
    bool printable = true;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(code >> (24 - 8 * i));
        text[i] = static_cast<char>(byte);
        printable = printable && byte >= 0x20 && byte <= 0x7E;
    }
    // One unprintable byte switches the whole code to hexadecimal, overwriting the characters
    // already stored: 1 becomes "00000001", which with its NUL fills the nine bytes exactly.
    if (!printable)
        std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(code));
}

}  // namespace registry
