// SPDX-License-Identifier: MIT
#pragma once
// Big-endian field access over a byte vector. Readers take offsets already checked by the caller.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rsrc {

inline std::uint32_t readBig(const std::uint8_t* at, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = (value << 8) | at[i];
    }
    return value;
}

inline void appendBig(std::vector<std::uint8_t>& out, std::uint32_t value, std::size_t width)
{
    for (std::size_t i = width; i-- > 0;) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

inline void storeBig(
    std::vector<std::uint8_t>& out, std::size_t offset, std::uint32_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        out[offset + i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
    }
}

}  // namespace rsrc
