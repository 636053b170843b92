#include "ComponentDescription.h"

#include <cstddef>

ComponentDescription componentDescriptionFromBytes(const std::uint8_t* bytes, std::size_t byteCount)
{
    const auto word = [&](std::size_t offset) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t at = offset + i;
            value = (value << 8) | (at < byteCount && bytes != nullptr ? bytes[at] : 0u);
        }
        return value;
    };
    return {word(0), word(4), word(8), word(12), word(16)};
}
