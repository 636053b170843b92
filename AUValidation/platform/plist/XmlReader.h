// SPDX-License-Identifier: MIT
#pragma once
// The XML property-list reader, building the tree as the tokeniser goes: only the five
// predefined entities and character references are expanded (a document that declares an
// entity is refused), nothing external is ever fetched, nesting and size are bounded as the
// elements arrive.
//
// Files in the form hosts write are tokenised by our own reader of that form (SubsetTokenizer.h);
// anything else is read by expat. Both give the same answer for every input.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "ReadResult.h"

namespace plist::detail {

ReadResult readXml(const std::uint8_t* bytes, std::size_t size);

// The two ways, apart. readXmlSubset gives a dictionary, or nothing where it leaves the answer
// to expat: whatever it gives is what readXmlWithExpat gives for the same bytes.
std::optional<ReadResult> readXmlSubset(const std::uint8_t* bytes, std::size_t size);
ReadResult readXmlWithExpat(const std::uint8_t* bytes, std::size_t size);

}  // namespace plist::detail
