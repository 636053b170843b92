// SPDX-License-Identifier: MIT
#pragma once
// What an element's text or contents stand for, the same for every reader and for the check of
// what the writer wrote.

#include <optional>
#include <string_view>

#include "PlistValue.h"
#include "XmlEvents.h"

namespace plist::detail {

// The value of a scalar element other than a key or a string, from its whole text; nothing when
// the text is not exactly a value of its type. A number or date keeps its text when writing it
// afresh would give other text.
std::optional<Value> scalarValue(Element element, std::string_view text);

// The XML form of a uid: a nested dictionary whose only key is "CF$UID", holding a number >= 0.
std::optional<Uid> uidIn(const Dictionary& dictionary);

}  // namespace plist::detail
