// SPDX-License-Identifier: MIT
#pragma once
// The XML property-list writer: the whole file in one buffer, straight from the tree.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "PlistValue.h"

namespace plist {

// The file's bytes: tabs for indentation, keys in the dictionary's order, every scalar from the
// text it was read from unless it was set since. Nothing when the tree nests deeper than
// kMaxNesting (or holds itself) or holds a date that has no written form.
//
// In strings and keys "&", "<" and ">" are escaped; so are the characters XML cannot carry as
// they are: U+0000..U+001F other than tab and line feed, lone surrogates, U+FFFE and U+FFFF, as
// hexadecimal character references ("&#x0;", "&#xD;", "&#xD800;"), which the reader gives back
// unchanged.
//
// written, when given, is handed the bytes while they are made, in order, in pieces of some
// tens of kilobytes, so that a digest of them costs no second pass over memory. What it was
// handed is the file only when bytes are returned.
using WrittenBytes = std::function<void(const std::uint8_t* bytes, std::size_t count)>;
std::optional<Data> serializeXml(const Dictionary& dictionary, const WrittenBytes& written = {});

}  // namespace plist
