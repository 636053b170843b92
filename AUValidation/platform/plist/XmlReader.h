#pragma once
// The XML property-list reader, over pugixml: only the five predefined entities and character
// references are expanded, nothing external is ever fetched, nesting and size are bounded while
// the tree is built.

#include <cstddef>
#include <cstdint>

#include "ReadResult.h"

namespace plist::detail {

ReadResult readXml(const std::uint8_t* bytes, std::size_t size);

}  // namespace plist::detail
