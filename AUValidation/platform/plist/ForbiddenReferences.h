// SPDX-License-Identifier: MIT
#pragma once
// Character references that XML 1.0 forbids but our writer uses for the characters a string
// may hold and XML cannot carry (U+0000..U+001F but tab, line feed and carriage return, lone
// surrogates, U+FFFE and U+FFFF). Expat refuses them, so before parsing each one is replaced by
// a reference to a stand-in code point at the top of plane 16, and the stand-ins are turned back
// in the parsed text. A real character of the stand-in range (written as itself or as a
// reference) is then given an escape stand-in before it, so that no stand-in is ever mistaken
// for one.
//
// The text of a CDATA section is taken as it stands: a reference there is no reference. The
// rewrite finds the sections itself, and the parser checks that it found exactly the ones the
// parser sees; a document where they differ is refused.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plist::detail {

struct ReplacedReferences {
    std::string text;  // the document with stand-ins, used only when any was needed
    bool replaced = false;
    // Where each CDATA section begins in text ("<![CDATA["), when replaced.
    std::vector<std::size_t> cdataStarts;
};

ReplacedReferences replaceForbiddenReferences(const std::uint8_t* bytes, std::size_t size);

// Turns stand-ins in parsed text back into the characters they stand for. False when the text
// holds what no document gives once rewritten, or a lone high surrogate right before a lone low
// one: written again they would read as one character.
[[nodiscard]] bool restoreStandIns(std::string& text);

}  // namespace plist::detail
