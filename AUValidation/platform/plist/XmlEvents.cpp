// SPDX-License-Identifier: MIT
#include "XmlEvents.h"

#include <utility>

namespace plist::detail {

namespace {

// The most frequent names first.
constexpr std::pair<std::string_view, Element> kNames[] = {{"key", Element::Key}, {"string", Element::String},
    {"integer", Element::Integer}, {"dict", Element::Dictionary}, {"true", Element::True},
    {"data", Element::Data}, {"false", Element::False}, {"array", Element::Array}, {"date", Element::Date},
    {"real", Element::Real}, {"set", Element::Set}, {"plist", Element::Plist}};

}  // namespace

// Sizes are compared before name[0] is read, and no known name is empty, so an empty name never
// gets indexed. Case counts: "Dict" gives nothing.
std::optional<Element> elementNamed(std::string_view name)
{
    for (const auto& [known, element] : kNames)
        if (name.size() == known.size() && name[0] == known[0] && name == known)
            return element;
    return std::nullopt;
}

// The inverse of elementNamed, by the same table. The view points at a string literal, so it stays
// valid after the call.
std::string_view nameOf(Element element)
{
    for (const auto& [known, named] : kNames)
        if (named == element)
            return known;
    return {};
}

}  // namespace plist::detail
