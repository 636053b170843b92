// SPDX-License-Identifier: MIT
#include "ForbiddenReferences.h"

#include <cstring>
#include <string_view>

#include "CodePoint.h"

namespace plist::detail {

namespace {

// U+10F700 + a control or noncharacter's low byte; U+10F800 + a surrogate's offset; and one
// free code point between, which marks the next character as itself.
constexpr std::uint32_t kControlStandIns = 0x10F700;
constexpr std::uint32_t kEscapeStandIn = 0x10F780;
constexpr std::uint32_t kSurrogateStandIns = 0x10F800;

bool forbidden(std::uint32_t point)
{
    return (point < 0x20 && point != '\t' && point != '\n' && point != '\r')
        || (point >= 0xD800 && point <= 0xDFFF) || point == 0xFFFE || point == 0xFFFF;
}

std::uint32_t standInFor(std::uint32_t point)
{
    if (point >= 0xD800 && point <= 0xDFFF)
        return kSurrogateStandIns + (point - 0xD800);
    return kControlStandIns + (point & 0xFF);
}

// A character reference "&#...;" at text[at]: its code point and length.
struct Reference {
    std::uint32_t point;
    std::size_t length;
    bool pair = false;  // a surrogate pair written as two references
};

std::optional<Reference> referenceAt(std::string_view text, std::size_t at)
{
    if (at + 3 > text.size() || text[at + 1] != '#')
        return std::nullopt;
    std::size_t digitsAt = at + 2;
    int base = 10;
    if (text[digitsAt] == 'x') {
        base = 16;
        ++digitsAt;
    }
    std::uint32_t point = 0;
    std::size_t end = digitsAt;
    for (; end < text.size() && end - digitsAt < 8; ++end) {
        const char c = text[end];
        std::uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            break;
        point = point * static_cast<std::uint32_t>(base) + digit;
    }
    if (end == digitsAt || end >= text.size() || text[end] != ';')
        return std::nullopt;  // expat judges what is left
    return Reference{point, end + 1 - at};
}

void appendReference(std::string& out, std::uint32_t point)
{
    char reference[16];
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t length = 0;
    reference[length++] = '&';
    reference[length++] = '#';
    reference[length++] = 'x';
    int shift = 20;
    while (shift > 0 && ((point >> shift) & 0xF) == 0)
        shift -= 4;
    for (; shift >= 0; shift -= 4)
        reference[length++] = kHex[(point >> shift) & 0xF];
    reference[length++] = ';';
    out.append(reference, length);
}

bool inStandInRange(std::uint32_t point)
{
    return point >= kControlStandIns && point <= 0x10FFFF;
}

// A character of the stand-in range written as itself: F4 8F 9C..BF, then one more byte.
bool standInRangeCharacterAt(std::string_view text, std::size_t at)
{
    return static_cast<unsigned char>(text[at]) == 0xF4 && at + 3 < text.size()
        && static_cast<unsigned char>(text[at + 1]) == 0x8F
        && static_cast<unsigned char>(text[at + 2]) >= 0x9C;
}

// The code point of a stand-in-range character at text[at], which is valid UTF-8.
std::optional<std::uint32_t> standInRangePointAt(std::string_view text, std::size_t at)
{
    if (!standInRangeCharacterAt(text, at))
        return std::nullopt;
    return 0x10F000 | (static_cast<std::uint32_t>(text[at + 2] & 0x3F) << 6)
        | static_cast<std::uint32_t>(text[at + 3] & 0x3F);
}

// A reference that expat would refuse or read otherwise than meant: a forbidden code point,
// or a surrogate pair written as two references, which is one character.
std::optional<Reference> refusedReferenceAt(std::string_view text, std::size_t at)
{
    auto reference = referenceAt(text, at);
    if (reference && isHighSurrogate(reference->point)) {
        const std::size_t next = at + reference->length;
        const auto low = next < text.size() && text[next] == '&' ? referenceAt(text, next) : std::nullopt;
        if (low && isLowSurrogate(low->point))
            return Reference{
                combineSurrogates(reference->point, low->point), reference->length + low->length, true};
    }
    return reference;
}

bool needsRewrite(const Reference& reference)
{
    return forbidden(reference.point) || reference.pair;
}

// Most documents hold no reference that needs a stand-in; they are parsed as they are.
bool anyReferenceNeedsStandIn(std::string_view text)
{
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 1))
        if (const auto reference = refusedReferenceAt(text, at); reference && needsRewrite(*reference))
            return true;
    return false;
}

bool startsAt(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.compare(at, prefix.size(), prefix) == 0;
}

}  // namespace

ReplacedReferences replaceForbiddenReferences(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    ReplacedReferences result;
    if (!anyReferenceNeedsStandIn(text))
        return result;

    // Comments and processing instructions are followed only so that a "<![CDATA[" inside one
    // is not taken for a section; references there are rewritten like any, which changes
    // nothing that is read.
    enum class Mode { Content, Comment, Instruction, Cdata };
    Mode mode = Mode::Content;
    std::string& out = result.text;
    out.reserve(size + size / 16 + 64);
    std::size_t copied = 0;
    bool changed = false;
    const auto copyTo = [&](std::size_t at) {
        out.append(text.substr(copied, at - copied));
        copied = at;
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (standInRangeCharacterAt(text, at)) {
            copyTo(at);
            appendCodePoint(out, kEscapeStandIn);  // the character follows with the next copy
            changed = true;
            at += 3;
            continue;
        }
        if (mode == Mode::Cdata) {
            if (c == ']' && startsAt(text, at, "]]>")) {
                mode = Mode::Content;
                at += 2;
            }
            continue;
        }
        if (c == '&') {
            const auto reference = refusedReferenceAt(text, at);
            if (!reference)
                continue;
            const bool inRange = inStandInRange(reference->point);
            if (!inRange && !needsRewrite(*reference))
                continue;
            copyTo(at);
            if (inRange)
                appendReference(out, kEscapeStandIn);
            appendReference(
                out, forbidden(reference->point) ? standInFor(reference->point) : reference->point);
            changed = true;
            copied = at + reference->length;
            at += reference->length - 1;
            continue;
        }
        if (mode == Mode::Comment) {
            if (c == '-' && startsAt(text, at, "-->")) {
                mode = Mode::Content;
                at += 2;
            }
        } else if (mode == Mode::Instruction) {
            if (c == '?' && startsAt(text, at, "?>")) {
                mode = Mode::Content;
                at += 1;
            }
        } else if (c == '<') {
            if (startsAt(text, at, "<![CDATA[")) {
                copyTo(at);
                result.cdataStarts.push_back(out.size());
                mode = Mode::Cdata;
                at += 8;
            } else if (startsAt(text, at, "<!--")) {
                mode = Mode::Comment;
                at += 3;
            } else if (startsAt(text, at, "<?")) {
                mode = Mode::Instruction;
                at += 1;
            }
        }
    }
    if (!changed)
        return ReplacedReferences{};
    copyTo(text.size());
    result.replaced = true;
    return result;
}

bool restoreStandIns(std::string& text)
{
    std::size_t at = text.find("\xF4\x8F");
    if (at == std::string::npos)
        return true;
    std::string out(text, 0, at);
    bool afterHighSurrogate = false;  // the character just restored was a lone high surrogate
    while (at < text.size()) {
        const auto point = standInRangePointAt(text, at);
        if (!point) {
            out += text[at++];
            afterHighSurrogate = false;
            continue;
        }
        if (*point == kEscapeStandIn) {
            // A real character of the range follows.
            if (!standInRangePointAt(text, at + 4))
                return false;
            out.append(text, at + 4, 4);
            at += 8;
            afterHighSurrogate = false;
            continue;
        }
        if (*point >= kSurrogateStandIns) {
            const std::uint32_t surrogate = 0xD800 + (*point - kSurrogateStandIns);
            if (afterHighSurrogate && isLowSurrogate(surrogate))
                return false;
            appendCodePoint(out, surrogate);
            afterHighSurrogate = isHighSurrogate(surrogate);
            at += 4;
            continue;
        }
        const std::uint32_t low = *point - kControlStandIns;
        const std::uint32_t original = low < 0x20 ? low : 0xFF00 | low;
        if (!forbidden(original))
            return false;  // no rewrite gives this stand-in
        appendCodePoint(out, original);
        afterHighSurrogate = false;
        at += 4;
    }
    text = std::move(out);
    return true;
}

}  // namespace plist::detail
