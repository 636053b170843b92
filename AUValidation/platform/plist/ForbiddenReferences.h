#pragma once
// Character references that XML 1.0 forbids but our writer uses for the characters a string
// may hold and XML cannot carry (U+0000..U+001F but tab, line feed and carriage return, lone
// surrogates, U+FFFE and U+FFFF). Expat refuses them, so before parsing each one is replaced by
// a reference to a stand-in code point at the top of plane 16, and the stand-ins are turned back
// in the parsed text. A document that also holds a real character of the stand-in range is
// refused, so that no stand-in is ever mistaken for one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace plist::detail {

struct ReplacedReferences {
    std::string text;  // the document with stand-ins, used only when any was needed
    bool replaced = false;
};

// Nothing when the document holds a real character of the stand-in range among stand-ins.
std::optional<ReplacedReferences> replaceForbiddenReferences(const std::uint8_t* bytes, std::size_t size);

// Turns stand-ins in parsed text back into the characters they stand for.
void restoreStandIns(std::string& text);

}  // namespace plist::detail
