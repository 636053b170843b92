#include "FourCharCodeText.h"

#include <cstdio>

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
            code = (code << 4) | *digit;
        }
        return code;
    }
    return std::nullopt;
}

std::string fourCharCodeText(OSType code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<unsigned char>(code >> shift);
        if (!isPrintable(byte)) {
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
            return hex;
        }
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

}  // namespace tesmo
