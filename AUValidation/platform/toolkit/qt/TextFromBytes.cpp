// SPDX-License-Identifier: MIT
#include "TextFromBytes.h"

namespace toolkit {
namespace {

// The length of the well-formed UTF-8 sequence at the start of bytes and its code point; 0 when
// there is none (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t utf8SequenceAt(std::string_view bytes, char32_t& outCodePoint)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    // The smallest code point that needs this length; a lower result is an overlong form, such as
    // C0 80, which decodes to 0.
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        outCodePoint = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        outCodePoint = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        outCodePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t at = 1; at < length; ++at) {
        const auto next = static_cast<unsigned char>(bytes[at]);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        outCodePoint = (outCodePoint << 6) | (next & 0x3F);
    }
    if (outCodePoint < smallest || outCodePoint > 0x10FFFF
        || (outCodePoint >= 0xD800 && outCodePoint <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

// Decodes well-formed UTF-8 sequences and takes every other byte as the character of the same
// number, so mixed or non-UTF-8 input still shows each byte. In "caf" followed by E9, that byte
// starts a sequence that is cut short and becomes é.
QString textFromBytes(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes[0]);
        char32_t codePoint = 0;
        // ASCII shares the single-byte branch with malformed input, as both map to the same
        // number. Only one byte is consumed there, so decoding resumes at the very next one.
        const std::size_t length = byte < 0x80 ? 0 : utf8SequenceAt(bytes, codePoint);
        if (length == 0) {
            text.append(QChar(byte));
            bytes.remove_prefix(1);
        } else if (QChar::requiresSurrogates(codePoint)) {
            text.append(QChar(QChar::highSurrogate(codePoint)));
            text.append(QChar(QChar::lowSurrogate(codePoint)));
            bytes.remove_prefix(length);
        } else {
            text.append(QChar(static_cast<char16_t>(codePoint)));
            bytes.remove_prefix(length);
        }
    }
    return text;
}

}  // namespace toolkit
