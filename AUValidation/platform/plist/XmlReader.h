// SPDX-License-Identifier: MIT
#pragma once
// The XML property-list reader, over expat, building the tree as the parser goes: only the five
// predefined entities and character references are expanded (a document that declares an
// entity is refused), nothing external is ever fetched, nesting and size are bounded as the
// elements arrive.

#include <cstddef>
#include <cstdint>

#include "ReadResult.h"

namespace plist::detail {

ReadResult readXml(const std::uint8_t* bytes, std::size_t size);

}  // namespace plist::detail
