#pragma once
// Cheap checks run before the bytes reach libplist: how deeply a property list nests (its
// binary reader and its tree release both recurse once per level), and, for binary files,
// the shape of what it would otherwise abort on.

#include <cstddef>
#include <cstdint>

namespace plist::detail {

// True when no chain of nested arrays and dictionaries in the XML text is longer than
// maxLevels (the top container is level 1).
bool xmlNestingWithin(const std::uint8_t* bytes, std::size_t size, int maxLevels);

// The same for a binary property list; also false when its object table cannot be followed
// (out-of-range offsets or references, or an object that contains itself), or when a
// dictionary key is not a string or holds a zero character, which libplist cannot handle.
bool binaryObjectsSafe(const std::uint8_t* bytes, std::size_t size, int maxLevels);

}  // namespace plist::detail
