// SPDX-License-Identifier: MIT
#include "Crc64.h"

#include <array>

namespace registry {

namespace {

constexpr std::uint64_t kPolynomial = 0xC96C5795D7870F42ull;

constexpr std::array<std::uint64_t, 256> makeTable()
{
    std::array<std::uint64_t, 256> table{};
    for (std::uint64_t n = 0; n < 256; ++n) {
        std::uint64_t value = n;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) != 0 ? (value >> 1) ^ kPolynomial : value >> 1;
        table[n] = value;
    }
    return table;
}

constexpr std::array<std::uint64_t, 256> kTable = makeTable();

}  // namespace

std::uint64_t crc64(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t crc = ~0ull;
    for (std::size_t i = 0; i < size; ++i)
        crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace registry
