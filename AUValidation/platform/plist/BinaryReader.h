// SPDX-License-Identifier: MIT
#pragma once
// The binary property-list reader ("bplist00"): every offset, count, reference and width is
// checked against the file, cycles are refused, nesting and expanded size are bounded.

#include <cstddef>
#include <cstdint>

#include "ReadResult.h"

namespace plist::detail {

ReadResult readBinary(const std::uint8_t* bytes, std::size_t size);

}  // namespace plist::detail
