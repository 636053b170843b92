// SPDX-License-Identifier: MIT
#pragma once
// What an XML property list is made of, as its tokenisers hand it on: the element names the
// format knows, and the three events (an element starts, the open one ends, text) that a tree
// builder or a tree matcher takes, whichever tokeniser read the bytes.

#include <optional>
#include <string_view>

namespace plist::detail {

enum class Element { Plist, Dictionary, Array, Set, Key, String, Integer, Real, Date, Data, True, False };

std::optional<Element> elementNamed(std::string_view name);
std::string_view nameOf(Element element);

inline bool isContainer(Element element)
{
    return element == Element::Dictionary || element == Element::Array || element == Element::Set;
}

class XmlEventSink {
public:
    // An element the format does not know arrives as nothing.
    virtual void start(std::optional<Element> element) = 0;
    virtual void end() = 0;
    // Character data, in as many pieces as the tokeniser likes.
    virtual void text(std::string_view piece) = 0;
    // Once true it stays true; the tokeniser may stop.
    virtual bool failed() const = 0;

protected:
    ~XmlEventSink() = default;
};

}  // namespace plist::detail
