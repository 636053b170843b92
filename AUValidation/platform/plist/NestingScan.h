#pragma once
// Cheap checks of how deeply a property list nests, run before the bytes reach libplist,
// whose binary reader and whose tree release both recurse once per level.

#include <cstddef>
#include <cstdint>

namespace plist::detail {

// True when no chain of nested arrays and dictionaries in the XML text is longer than
// maxLevels (the top container is level 1).
bool xmlNestingWithin(const std::uint8_t* bytes, std::size_t size, int maxLevels);

// The same for a binary property list; also false when its object table cannot be followed
// (out-of-range offsets or references, or an object that contains itself).
bool binaryNestingWithin(const std::uint8_t* bytes, std::size_t size, int maxLevels);

}  // namespace plist::detail
