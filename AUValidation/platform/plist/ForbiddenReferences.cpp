#include "ForbiddenReferences.h"

#include <cstring>
#include <string_view>

#include "CodePoint.h"

namespace plist::detail {

namespace {

// U+10F700 + a control or noncharacter's low byte; U+10F800 + a surrogate's offset.
constexpr std::uint32_t kControlStandIns = 0x10F700;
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

}  // namespace

std::optional<ReplacedReferences> replaceForbiddenReferences(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    ReplacedReferences result;
    bool standInRangeUsed = false;
    std::size_t copied = 0;
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 1)) {
        const auto reference = referenceAt(text, at);
        if (!reference)
            continue;
        std::uint32_t point = reference->point;
        std::size_t length = reference->length;
        standInRangeUsed |= inStandInRange(point);
        // A pair written as two references is one character, which expat takes as one reference.
        if (isHighSurrogate(point)) {
            const auto low = referenceAt(text, at + length);
            if (low && isLowSurrogate(low->point)) {
                point = combineSurrogates(point, low->point);
                length += low->length;
                standInRangeUsed |= inStandInRange(point);
            }
        }
        if (!forbidden(point) && length == reference->length)
            continue;
        if (!result.replaced)
            result.text.reserve(size + 64);
        result.replaced = true;
        result.text.append(text.substr(copied, at - copied));
        appendReference(result.text, forbidden(point) ? standInFor(point) : point);
        copied = at + length;
        at += length - 1;
    }
    if (!result.replaced)
        return result;
    // The stand-in range in UTF-8 begins F4 8F 9C.
    for (std::size_t at = text.find("\xF4\x8F"); at != std::string_view::npos;
         at = text.find("\xF4\x8F", at + 1))
        if (at + 2 < text.size() && static_cast<unsigned char>(text[at + 2]) >= 0x9C)
            standInRangeUsed = true;
    if (standInRangeUsed)
        return std::nullopt;
    result.text.append(text.substr(copied));
    return result;
}

void restoreStandIns(std::string& text)
{
    std::size_t at = text.find("\xF4\x8F");
    if (at == std::string::npos)
        return;
    std::string out(text, 0, at);
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == 0xF4 && at + 3 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x8F) {
            const std::uint32_t point = 0x10F000 | (static_cast<std::uint32_t>(text[at + 2] & 0x3F) << 6)
                | static_cast<std::uint32_t>(text[at + 3] & 0x3F);
            if (point >= kSurrogateStandIns) {
                appendCodePoint(out, 0xD800 + (point - kSurrogateStandIns));
                at += 4;
                continue;
            }
            if (point >= kControlStandIns) {
                const std::uint32_t low = point - kControlStandIns;
                appendCodePoint(out, low < 0x20 ? low : 0xFF00 | low);
                at += 4;
                continue;
            }
        }
        out += text[at++];
    }
    text = std::move(out);
}

}  // namespace plist::detail
