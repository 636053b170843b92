// SPDX-License-Identifier: MIT
#include "XmlWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "ReadResult.h"
#include "ScalarText.h"
#include "XmlProlog.h"

namespace plist {

namespace {

// Serialises a dictionary tree as an XML property list into one growing buffer, passing finished
// stretches to an optional callback on the way. serializeXml writes the prolog, the top dictionary
// and the footer through a Writer, whose container methods recurse by way of value() while scalars
// are formatted on the side. A false from any level ends the writing at once and becomes an empty
// result. finish() has to come last, since it hands on what remains below the piece size.
constexpr std::string_view kNewLine = "\n";
constexpr std::string_view kFooter = "</plist>\n";
// A multiple of four, so no base64 group is split across lines: a full line holds 17 groups, or 51
// bytes.
constexpr std::size_t kBase64Line = 68;
// Written bytes are handed on in pieces of about this size, still in the processor's cache.
constexpr std::size_t kHandOnEvery = 32 * 1024;

// Bytes a string cannot hold as they are: markup, control characters, 0xED, which starts the
// three-byte form of a surrogate, and 0xEF, which starts that of U+FFFE and U+FFFF.
constexpr auto kSpecial = [] {
    // Carriage return stays special, unlike tab and newline: an XML parser turns a raw one into a
    // newline, while the reference &#xD; keeps it.
    std::array<bool, 256> special{};
    for (int c = 0; c < 0x20; ++c)
        special[c] = c != '\t' && c != '\n';
    special['&'] = special['<'] = special['>'] = true;
    special[0xED] = special[0xEF] = true;
    return special;
}();

// A surrogate (ED A0..BF xx) or U+FFFE / U+FFFF (EF BF BE / EF BF BF) at text[at].
bool isNonCharacterAt(std::string_view text, std::size_t at)
{
    // A sequence cut short by the end of the text is not matched, and nothing past the end is
    // read.
    if (at + 2 >= text.size())
        return false;
    const auto first = static_cast<unsigned char>(text[at]);
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const auto third = static_cast<unsigned char>(text[at + 2]);
    // The mask keeps the second byte's top three bits: A0..BF gives A0, a surrogate, while 80..9F
    // gives 80, an ordinary character up to U+D7FF.
    if (first == 0xED)
        return (second & 0xE0) == 0xA0 && (third & 0xC0) == 0x80;
    return first == 0xEF && second == 0xBF && (third == 0xBE || third == 0xBF);
}

// Holds references to the buffer and the callback, so both must outlive it. Bytes before mHandedOn
// have already been passed on and must not be changed afterwards.
class Writer {
public:
    Writer(Data& out, const WrittenBytes& written) : mOut(out), mWritten(written) { }

    // The buffer's capacity grows in large steps and bytes are appended to it, never zeroed
    // first: the many small pieces cost a copy each and nothing more.
    void put(std::string_view text)
    {
        mOut.insert(mOut.end(), text.begin(), text.end());
        if (mOut.size() - mHandedOn >= kHandOnEvery && mWritten)
            handOn();
    }
    // Does not check the piece size itself; the next put() does.
    void indent(int depth) { mOut.insert(mOut.end(), static_cast<std::size_t>(depth), '\t'); }
    void finish()
    {
        if (mWritten)
            handOn();
    }

    // Containers recurse; everything else is written apart, so that the recursion's frames stay
    // small however deep the tree.
    bool value(const Value& value, int depth)
    {
        // The indentation is written here, so the container and scalar methods start at their
        // opening tag and indent only their inner and closing lines.
        indent(depth);
        switch (value.type()) {
        case Type::Dictionary:
            return dictionary(value.dictionaryPointer(), depth);
        case Type::Array:
            return items("array", value.arrayPointer(), depth);
        case Type::Set:
            return items("set", value.setPointer(), depth);
        default:
            return scalar(value, depth);
        }
    }

    // False comes only from a date that has no source text and cannot be formatted, or from a type
    // not listed.
    [[gnu::noinline]] bool scalar(const Value& value, int depth)
    {
        switch (value.type()) {
        case Type::String:
            put("<string>");
            escaped(*value.asString());
            put("</string>\n");
            return true;
        case Type::Data:
            data(*value.asData(), depth);
            return true;
        case Type::Integer:
            return scalar("integer", value, detail::integerText(*value.asInteger128()));
        case Type::Real:
            return scalar("real", value, detail::realText(*value.asReal()));
        case Type::Date: {
            const auto* text = value.sourceText();
            const auto written = text != nullptr ? std::nullopt : detail::dateText(*value.asDateSince2001());
            if (text == nullptr && !written)
                return false;
            // The empty ScalarText stands in only when there is source text, which the
            // three-argument scalar() then prefers.
            return scalar("date", value, written.value_or(detail::ScalarText{}));
        }
        case Type::Boolean:
            put(*value.asBoolean() ? "<true/>\n" : "<false/>\n");
            return true;
        // A uid is written as a one-entry dictionary, the same form TreeMatcher expects. The two
        // halves join into one number: high 1 and value 5 give 2^64 + 5.
        case Type::Uid: {
            const Uid id = *value.asUid();
            const auto number
                = static_cast<Int128>((static_cast<unsigned __int128>(id.high) << 64) | id.value);
            put("<dict>\n");
            indent(depth + 1);
            put("<key>CF$UID</key>\n");
            indent(depth + 1);
            put("<integer>");
            put(detail::integerText(number).view());
            put("</integer>\n");
            indent(depth);
            put("</dict>\n");
            return true;
        }
        default:
            return false;
        }
    }

    bool dictionary(const Dictionary* dictionary, int depth)
    {
        // Depth counts from 0 at the top dictionary, so at most kMaxNesting containers nest, the
        // limit TreeMatcher applies too. An empty container at that depth is refused as well.
        if (depth >= kMaxNesting)
            return false;
        if (dictionary == nullptr || dictionary->size() == 0) {
            put("<dict/>\n");
            return true;
        }
        put("<dict>\n");
        for (const auto& [key, item] : dictionary->entries()) {
            indent(depth + 1);
            put("<key>");
            escaped(key);
            put("</key>\n");
            if (!value(item, depth + 1))
                return false;
        }
        indent(depth);
        put("</dict>\n");
        return true;
    }

private:
    bool scalar(std::string_view tag, const Value& value, const detail::ScalarText& written)
    {
        const std::string* text = value.sourceText();
        put("<");
        put(tag);
        put(">");
        put(text != nullptr ? std::string_view(*text) : written.view());
        put("</");
        put(tag);
        put(">\n");
        return true;
    }

    bool items(std::string_view tag, const Array* array, int depth)
    {
        if (depth >= kMaxNesting)
            return false;
        if (array == nullptr || array->size() == 0) {
            put("<");
            put(tag);
            put("/>\n");
            return true;
        }
        put("<");
        put(tag);
        put(">\n");
        for (const Value& item : array->items())
            if (!value(item, depth + 1))
                return false;
        indent(depth);
        put("</");
        put(tag);
        put(">\n");
        return true;
    }

    // Writes the point in hexadecimal without leading zeros, but with at least one digit because
    // the skipping stops at shift 0: 0x0D gives &#xD;. Eight digits at most, with the prefix and
    // semicolon, exactly fill the 12 characters.
    void reference(std::uint32_t point)
    {
        static constexpr char kHex[] = "0123456789ABCDEF";
        char text[12] = "&#x";
        std::size_t length = 3;
        int shift = 28;
        while (shift > 0 && ((point >> shift) & 0xF) == 0)
            shift -= 4;
        for (; shift >= 0; shift -= 4)
            text[length++] = kHex[(point >> shift) & 0xF];
        text[length++] = ';';
        put(std::string_view(text, length));
    }

    // Copies ordinary stretches whole; from marks where the unwritten one begins. For "a<b" it
    // puts "a", then the reference, then "b".
    void escaped(std::string_view text)
    {
        std::size_t from = 0;
        for (std::size_t at = 0; at < text.size(); ++at) {
            const auto c = static_cast<unsigned char>(text[at]);
            if (!kSpecial[c])
                continue;
            // Most characters that begin with these two bytes are ordinary and stay in the
            // stretch.
            if ((c == 0xED || c == 0xEF) && !isNonCharacterAt(text, at))
                continue;
            put(text.substr(from, at - from));
            if (c == '&')
                put("&amp;");
            else if (c == '<')
                put("&lt;");
            else if (c == '>')
                put("&gt;");
            else if (c == 0xED || c == 0xEF) {
                const auto second = static_cast<unsigned char>(text[at + 1]);
                const auto third = static_cast<unsigned char>(text[at + 2]);
                // Joins the payload bits of the three bytes: EF BF BE gives F000 + FC0 + 3E, which
                // is U+FFFE. The two bytes after the first are then skipped, as they are already
                // written.
                reference(
                    static_cast<std::uint32_t>(c & 0x0F) << 12 | (second & 0x3Fu) << 6 | (third & 0x3Fu));
                at += 2;
            } else {
                reference(c);
            }
            from = at + 1;
        }
        put(text.substr(from));
    }

    void data(const Data& bytes, int depth)
    {
        static constexpr char kAlphabet[]
            = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        put("<data>\n");
        char line[kBase64Line];
        std::size_t inLine = 0;
        // Collects characters across groups and writes a line, indented like the tags, each time
        // one is full.
        const auto emit = [&](char c) {
            line[inLine++] = c;
            if (inLine == kBase64Line) {
                indent(depth);
                put(std::string_view(line, inLine));
                put("\n");
                inLine = 0;
            }
        };
        std::size_t at = 0;
        // Three bytes become four characters of six bits: 4D 61 6E gives "TWFu".
        for (; at + 3 <= bytes.size(); at += 3) {
            const std::uint32_t group = bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2];
            emit(kAlphabet[group >> 18]);
            emit(kAlphabet[(group >> 12) & 0x3F]);
            emit(kAlphabet[(group >> 6) & 0x3F]);
            emit(kAlphabet[group & 0x3F]);
        }
        // One or two bytes are left over, the missing ones counting as zero and the unused
        // characters becoming '=': 4D gives "TQ==" and 4D 61 gives "TWE=".
        if (at < bytes.size()) {
            const bool two = at + 1 < bytes.size();
            const std::uint32_t group = bytes[at] << 16 | (two ? bytes[at + 1] << 8 : 0);
            emit(kAlphabet[group >> 18]);
            emit(kAlphabet[(group >> 12) & 0x3F]);
            emit(two ? kAlphabet[(group >> 6) & 0x3F] : '=');
            emit('=');
        }
        // Nothing is left when the last line came out full, as with 51 bytes, or when the data is
        // empty, so no blank line is written.
        if (inLine > 0) {
            indent(depth);
            put(std::string_view(line, inLine));
            put("\n");
        }
        indent(depth);
        put("</data>\n");
    }

    // Passes on only the bytes added since the last call, and makes no call when there are none.
    // They also stay in the buffer, which a later append may move, so the pointer holds only for
    // the duration of the call.
    void handOn()
    {
        if (mOut.size() > mHandedOn)
            mWritten(mOut.data() + mHandedOn, mOut.size() - mHandedOn);
        mHandedOn = mOut.size();
    }

    Data& mOut;
    const WrittenBytes& mWritten;
    std::size_t mHandedOn = 0;
};

}  // namespace

// The result holds the whole document even when pieces were handed on. Pieces may have gone out
// before a failure, so the receiver can count them as a document only once this returns a value.
std::optional<Data> serializeXml(const Dictionary& dictionary, const WrittenBytes& written)
{
    Data out;
    Writer writer(out, written);
    for (const std::string_view line :
        {detail::kXmlDeclaration, detail::kPlistDoctype, detail::kPlistStart}) {
        writer.put(line);
        writer.put(kNewLine);
    }
    // Called directly, not through value(), because the top level must be a dictionary.
    if (!writer.dictionary(&dictionary, 0))
        return std::nullopt;
    writer.put(kFooter);
    writer.finish();
    return out;
}

}  // namespace plist
