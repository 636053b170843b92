// SPDX-License-Identifier: MIT
#pragma once
// Our own tokeniser for XML property lists in the form hosts write: UTF-8, the usual XML
// declaration and document type (no internal subset), the plist element, the format's elements
// without attributes or spaces in their tags, text with the predefined entities and character
// references, white space between elements. It hands on the same events expat would for such a
// document; at the first thing outside that form (a comment, CDATA, a processing instruction,
// a carriage return or control character in text, a surrogate, anything malformed) it stops and
// leaves the whole document to expat, which alone decides what is refused and why.

#include <cstddef>

#include "XmlEvents.h"

namespace plist::detail {

enum class SubsetOutcome {
    Done,  // the whole document was in the form, and every event handed on
    HandOff,  // stopped: expat must read it (the events so far mean nothing)
};

SubsetOutcome tokenizeSubset(const char* text, std::size_t size, XmlEventSink& sink);

}  // namespace plist::detail
