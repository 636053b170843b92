#include "FourCharCode.h"

namespace registry {

std::string fourCharString(OSType code)
{
    std::string text(4, '\0');
    for (std::size_t i = 0; i < 4; ++i) {
        text[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    }
    return text;
}

}  // namespace registry
