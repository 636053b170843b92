#include "FourCharCode.h"

namespace registry {

std::string fourCharString(OSType code)
{
    std::string text(4, '\0');
    for (int i = 0; i < 4; ++i) {
        text[static_cast<std::size_t>(i)] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    }
    return text;
}

bool fourCharCode(const std::string& text, OSType* outCode)
{
    if (text.size() != 4 || outCode == nullptr) {
        return false;
    }
    OSType code = 0;
    for (const char c : text) {
        code = (code << 8) | static_cast<std::uint8_t>(c);
    }
    *outCode = code;
    return true;
}

}  // namespace registry
