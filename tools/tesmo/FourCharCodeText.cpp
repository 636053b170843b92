// SPDX-License-Identifier: MIT
#include "FourCharCodeText.h"
#include "FourCharCode.h"

namespace tesmo {

namespace {

bool isPrintable(unsigned char c)
{
    return c >= 0x20 && c <= 0x7E;
}

std::optional<unsigned> upperHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return unsigned(c - '0');
    if (c >= 'A' && c <= 'F')
        return unsigned(c - 'A' + 10);
    return std::nullopt;
}

}  // namespace

std::optional<OSType> parseFourCharCode(std::string_view text)
{
    if (text.size() == 4) {
        for (char c : text) {
            if (!isPrintable(static_cast<unsigned char>(c)))
                return std::nullopt;
        }
        return registry::fourCharCode(text);
    }
    OSType code = 0;
    if (text.size() == 8) {
        for (char c : text) {
            const auto digit = upperHexDigit(c);
            if (!digit)
                return std::nullopt;
            // Each digit moves the earlier ones up four bits, so eight fill the 32 bits exactly:
            // "0000001F" ends as 1 * 16 + 15 = 31.
            code = (code << 4) | *digit;
        }
        return code;
    }
    return std::nullopt;
}

std::string fourCharCodeText(OSType code)
{
    // Room for eight hexadecimal digits and the closing null.
    char text[9];
    registry::fourCharCodeText(code, text);
    return text;
}

}  // namespace tesmo
