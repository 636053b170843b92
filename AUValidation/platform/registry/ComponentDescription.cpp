// SPDX-License-Identifier: MIT
#include "ComponentDescription.h"

#include <cstddef>

// Converts between a description and its 20-byte stored form, five 32-bit words most significant
// byte first. Both functions list the fields in the same order (type, subtype, manufacturer,
// flags, mask), so a change to one needs the same change in the other or stored values no longer
// read back.
ComponentDescription componentDescriptionFromBytes(const std::uint8_t* bytes, std::size_t byteCount)
{
    const auto word = [&](std::size_t offset) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t at = offset + i;
            // Tested byte by byte, so a value cut inside a word keeps what it has: with 6 bytes,
            // the subtype gets its top two bytes and zeros below.
            value = (value << 8) | (at < byteCount && bytes != nullptr ? bytes[at] : 0u);
        }
        return value;
    };
    return {word(0), word(4), word(8), word(12), word(16)};
}

std::array<std::uint8_t, 20> componentDescriptionBytes(const ComponentDescription& description)
{
    std::array<std::uint8_t, 20> bytes{};
    const std::uint32_t words[] = {description.componentType, description.componentSubType,
        description.componentManufacturer, description.componentFlags, description.componentFlagsMask};
    for (std::size_t word = 0; word < 5; ++word)
        for (std::size_t i = 0; i < 4; ++i)
            bytes[word * 4 + i] = static_cast<std::uint8_t>(words[word] >> (24 - 8 * i));
    return bytes;
}
