// SPDX-License-Identifier: MIT
#include "SubsetTokenizer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "CodePoint.h"
#include "XmlProlog.h"

namespace plist::detail {

namespace {

// Bytes of text taken as they are: printable ASCII but markup, and tab and line feed. A carriage
// return is left to expat, which turns line ends into line feeds.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c)
        plain[c] = true;
    plain['&'] = plain['<'] = plain['>'] = false;
    plain['\t'] = plain['\n'] = true;
    return plain;
}();

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The length of the UTF-8 character at text (2 to 4 bytes), or 0 for anything expat might read
// otherwise: malformed or overlong forms, surrogates, U+FFFE and U+FFFF, and the top of plane
// 16, where the other reader keeps its stand-ins.
std::size_t characterLength(const unsigned char* text, std::size_t left)
{
    const unsigned c = text[0];
    const auto follows = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return i < left && text[i] >= low && text[i] <= high;
    };
    if (c >= 0xC2 && c <= 0xDF)
        return follows(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = c == 0xED ? 0x9F : 0xBF;
        if (!follows(1, low, high) || !follows(2))
            return 0;
        if (c == 0xEF && text[1] == 0xBF && text[2] >= 0xBE)
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned high = c == 0xF4 ? 0x8F : 0xBF;
        if (!follows(1, low, high) || !follows(2) || !follows(3))
            return 0;
        if (c == 0xF4 && text[1] == 0x8F && text[2] >= 0x9C)
            return 0;
        return 4;
    }
    return 0;
}

class Tokenizer {
public:
    Tokenizer(const char* text, std::size_t size, XmlEventSink& sink) : mText(text), mSize(size), mSink(sink)
    {
        mOpen.reserve(16);
    }

    SubsetOutcome run()
    {
        if (!prolog())
            return SubsetOutcome::HandOff;
        do {
            skipSpace();
            if (mAt >= mSize || mText[mAt] != '<' || !tag() || mSink.failed())
                return SubsetOutcome::HandOff;
            if (!mOpen.empty() && !isContainer(mOpen.back()) && mOpen.back() != Element::Plist
                && (!scalarText() || mSink.failed()))
                return SubsetOutcome::HandOff;
        } while (!mOpen.empty());
        skipSpace();
        return mAt == mSize ? SubsetOutcome::Done : SubsetOutcome::HandOff;
    }

private:
    bool at(std::size_t where, std::string_view expected) const
    {
        return mSize - where >= expected.size()
            && std::memcmp(mText + where, expected.data(), expected.size()) == 0;
    }
    bool take(std::string_view expected)
    {
        if (!at(mAt, expected))
            return false;
        mAt += expected.size();
        return true;
    }
    void skipSpace()
    {
        while (mAt < mSize && isSpace(mText[mAt]))
            ++mAt;
    }

    // The declaration only at the very start; a document type without an internal subset.
    bool prolog()
    {
        if (at(0, "<?xml")) {
            if (!take(kXmlDeclaration) && !take("<?xml version=\"1.0\" encoding=\"utf-8\"?>")
                && !take("<?xml version=\"1.0\"?>"))
                return false;
        }
        skipSpace();
        if (at(mAt, "<!DOCTYPE")) {
            if (!take(kPlistDoctype))
                return false;
            skipSpace();
        }
        return true;
    }

    // A start, end or empty-element tag at mAt.
    bool tag()
    {
        if (mAt + 1 >= mSize)
            return false;
        if (mText[mAt + 1] == '/') {
            if (mOpen.empty())
                return false;
            const std::string_view name = nameOf(mOpen.back());
            const std::size_t close = mAt + 2 + name.size();
            if (!at(mAt + 2, name) || close >= mSize || mText[close] != '>')
                return false;
            mAt = close + 1;
            mOpen.pop_back();
            mSink.end();
            return true;
        }
        std::size_t nameEnd = mAt + 1;
        while (nameEnd < mSize && mText[nameEnd] >= 'a' && mText[nameEnd] <= 'z')
            ++nameEnd;
        const auto element = elementNamed(std::string_view(mText + mAt + 1, nameEnd - mAt - 1));
        if (!element)
            return false;
        mAt = nameEnd;
        if (*element == Element::Plist)
            take(" version=\"1.0\"");  // its one attribute, as every host writes it
        bool empty = false;
        if (take("/>"))
            empty = true;
        else if (!take(">"))
            return false;
        mSink.start(element);
        if (empty)
            mSink.end();
        else
            mOpen.push_back(*element);
        return true;
    }

    // A scalar's text up to the next tag, handed on in runs taken as they stand and the
    // characters that references stand for.
    bool scalarText()
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(mText);
        for (;;) {
            const std::size_t from = mAt;
            while (mAt < mSize) {
                const unsigned char c = bytes[mAt];
                if (kPlain[c]) {
                    ++mAt;
                } else if (c == '>') {
                    if (mAt >= 2 && mText[mAt - 1] == ']' && mText[mAt - 2] == ']')
                        return false;  // "]]>" is not allowed in text
                    ++mAt;
                } else if (c >= 0x80) {
                    const std::size_t length = characterLength(bytes + mAt, mSize - mAt);
                    if (length == 0)
                        return false;
                    mAt += length;
                } else {
                    break;
                }
            }
            if (mAt > from)
                mSink.text(std::string_view(mText + from, mAt - from));
            if (mAt >= mSize)
                return false;
            if (mText[mAt] == '<')
                return true;
            if (mText[mAt] != '&' || !reference())
                return false;
        }
    }

    // An entity or character reference at mAt, handed on as the text it stands for.
    bool reference()
    {
        static constexpr std::pair<std::string_view, std::string_view> kEntities[]
            = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
        if (!at(mAt, "&#")) {
            for (const auto& [entity, text] : kEntities)
                if (take(entity)) {
                    mSink.text(text);
                    return true;
                }
            return false;
        }
        std::size_t digit = mAt + 2;
        const bool hex = digit < mSize && mText[digit] == 'x';
        if (hex)
            ++digit;
        const std::size_t first = digit;
        std::uint32_t point = 0;
        for (; digit < mSize && digit - first < (hex ? 6u : 7u); ++digit) {
            const char c = mText[digit];
            std::uint32_t value;
            if (c >= '0' && c <= '9')
                value = static_cast<std::uint32_t>(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                value = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                value = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                break;
            point = point * (hex ? 16 : 10) + value;
        }
        if (digit == first || digit >= mSize || mText[digit] != ';')
            return false;
        // Surrogates and the top of plane 16 are the other reader's to judge.
        if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF) || point >= 0x10F700)
            return false;
        mCharacter.clear();
        appendCodePoint(mCharacter, point);
        mAt = digit + 1;
        mSink.text(mCharacter);
        return true;
    }

    const char* mText;
    std::size_t mSize;
    XmlEventSink& mSink;
    std::size_t mAt = 0;
    std::vector<Element> mOpen;  // the open elements, innermost last
    std::string mCharacter;
};

}  // namespace

SubsetOutcome tokenizeSubset(const char* text, std::size_t size, XmlEventSink& sink)
{
    return Tokenizer(text, size, sink).run();
}

}  // namespace plist::detail
