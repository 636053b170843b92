// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: a 64-bit cyclic redundancy check (the ECMA-182 polynomial, reflected, as
// xz uses), which tells a file damaged anywhere, a flipped bit or a cut included, from the one
// written.

#include <cstddef>
#include <cstdint>

namespace registry {

std::uint64_t crc64(const std::uint8_t* data, std::size_t size);

}  // namespace registry
