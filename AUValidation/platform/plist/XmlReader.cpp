// SPDX-License-Identifier: MIT
#include "XmlReader.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ExpansionBudget.h"
#include "ForbiddenReferences.h"
#include "ScalarText.h"

namespace plist::detail {

namespace {

enum class Element { Plist, Dictionary, Array, Set, Key, String, Integer, Real, Date, Data, True, False };

std::optional<Element> elementNamed(std::string_view name)
{
    // The most frequent names first.
    static constexpr std::pair<std::string_view, Element> kNames[]
        = {{"key", Element::Key}, {"string", Element::String}, {"integer", Element::Integer},
            {"dict", Element::Dictionary}, {"true", Element::True}, {"data", Element::Data},
            {"false", Element::False}, {"array", Element::Array}, {"date", Element::Date},
            {"real", Element::Real}, {"set", Element::Set}, {"plist", Element::Plist}};
    for (const auto& [known, element] : kNames)
        if (name.size() == known.size() && name[0] == known[0] && name == known)
            return element;
    return std::nullopt;
}

// One open container. What it gathers waits in the builder's scratch lists for its depth, which
// keep their room from one container to the next, so that each container is made once, at its
// exact size.
struct Frame {
    Element element;
    std::optional<std::string> key;  // a dictionary's key waiting for its value
};

class TreeBuilder {
public:
    // cdataStarts: where the rewritten document's CDATA sections begin, when it was rewritten.
    TreeBuilder(std::size_t size, const std::vector<std::size_t>* cdataStarts)
        : mBudget(size), mCdataStarts(cdataStarts)
    { }

    void start(std::string_view name)
    {
        const auto element = elementNamed(name);
        if (mFailed || mScalar)
            return fail();  // also an element inside a scalar
        if (!element || !mBudget.takeNode())
            return fail();
        if (mStack.empty() && *element == Element::Plist && !mTopSeen)
            return mStack.push_back(Frame{*element, std::nullopt});
        if (mStack.empty() || mStack.back().element == Element::Plist) {
            if (mTopSeen)
                return fail();  // a second top element
            mTopSeen = true;
            if (*element != Element::Dictionary) {
                mNotADictionary = true;
                return fail();
            }
        } else {
            const Frame& parent = mStack.back();
            const bool isKey = *element == Element::Key;
            // Keys only in dictionaries, keys and values in turn there.
            if (parent.element == Element::Dictionary ? isKey == parent.key.has_value() : isKey)
                return fail();
        }
        switch (*element) {
        case Element::Plist:
            return fail();
        case Element::Dictionary:
        case Element::Array:
        case Element::Set:
            if (++mDepth > kMaxNesting)
                return fail();
            if (mEntries.size() < static_cast<std::size_t>(mDepth)) {
                mEntries.emplace_back();
                mItems.emplace_back();
            }
            mStack.push_back(Frame{*element, std::nullopt});
            return;
        default:
            mScalar = *element;
            mText.clear();
        }
    }

    void end()
    {
        if (mFailed)
            return;
        if (mScalar) {
            const Element element = *mScalar;
            mScalar.reset();
            if (element == Element::Key) {
                mStack.back().key = takeText();
                if (!mStack.back().key)
                    fail();
                return;
            }
            auto value = scalarValue(element);
            return value ? deliver(std::move(*value)) : fail();
        }
        Frame frame = std::move(mStack.back());
        mStack.pop_back();
        if (frame.element == Element::Plist)
            return;
        auto value = containerValue(frame);
        --mDepth;
        return value ? deliver(std::move(*value)) : fail();
    }
    void text(std::string_view piece)
    {
        if (mFailed)
            return;
        if (mScalar) {
            if (!mBudget.takeBytes(piece.size()))
                return fail();
            mText.append(piece);
            return;
        }
        for (char c : piece)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return fail();  // text between elements
    }

    // Each section the parser finds must be one the rewrite left as it was, in the same place.
    void cdataStart()
    {
        if (mCdataStarts == nullptr || mFailed)
            return;
        const auto at = XML_GetCurrentByteIndex(parser);
        if (mCdataSeen >= mCdataStarts->size() || at < 0
            || static_cast<std::size_t>(at) != (*mCdataStarts)[mCdataSeen])
            return fail();
        ++mCdataSeen;
    }
    bool cdataAsRewritten() const { return mCdataStarts == nullptr || mCdataSeen == mCdataStarts->size(); }

    bool failed() const { return mFailed; }
    bool notADictionary() const { return mNotADictionary; }
    DictionaryRef root() const { return mStack.empty() ? mRoot : nullptr; }

    void fail()
    {
        if (!mFailed)
            XML_StopParser(parser, XML_FALSE);
        mFailed = true;
    }

    XML_Parser parser = nullptr;

private:
    // A copy of exactly the text's size: mText keeps its room for the next scalar, which expat
    // may hand over in several pieces.
    std::optional<std::string> takeText()
    {
        if (mCdataStarts != nullptr && !restoreStandIns(mText))
            return std::nullopt;
        return std::string(mText);
    }

    // Kept with its text when writing the number again would give other text.
    template <typename Parse, typename Write, typename Make>
    std::optional<Value> scalar(Parse parse, Write write, Make make)
    {
        const auto number = parse(mText);
        if (!number)
            return std::nullopt;
        if (sameText(write(*number), mText))
            return make(*number, nullptr);
        return make(*number, std::make_shared<const std::string>(mText));
    }

    static bool sameText(const ScalarText& written, std::string_view text) { return written.view() == text; }
    static bool sameText(const std::optional<ScalarText>& written, std::string_view text)
    {
        return written && written->view() == text;
    }

    // Into the open container, or as the root.
    void deliver(Value&& value)
    {
        if (mStack.empty() || mStack.back().element == Element::Plist) {
            mRoot = value.asDictionary();
            return;
        }
        Frame& parent = mStack.back();
        const auto depth = static_cast<std::size_t>(mDepth - 1);
        if (parent.element != Element::Dictionary)
            return mItems[depth].push_back(std::move(value));
        mEntries[depth].emplace_back(std::move(*parent.key), std::move(value));
        parent.key.reset();
    }

    std::optional<Value> scalarValue(Element element)
    {
        switch (element) {
        case Element::String: {
            auto text = takeText();
            if (!text)
                return std::nullopt;
            return Value::string(std::move(*text));
        }
        case Element::Integer:
            return scalar(parseInteger, integerText, Value::integer128);
        case Element::Real:
            return scalar(parseReal, realText, Value::real);
        case Element::Date:
            return scalar(parseDate, dateText, Value::dateSince2001);
        case Element::Data: {
            auto bytes = decodeBase64(mText);
            if (!bytes)
                return std::nullopt;
            return Value::data(std::move(*bytes));
        }
        case Element::True:
        case Element::False:
            if (!mText.empty())
                return std::nullopt;
            return Value::boolean(element == Element::True);
        default:
            return std::nullopt;
        }
    }

    // Called with mDepth still counting the container.
    std::optional<Value> containerValue(Frame& frame)
    {
        const auto depth = static_cast<std::size_t>(mDepth - 1);
        if (frame.element != Element::Dictionary) {
            auto items = Array::fromItems(exactCopy(mItems[depth]));
            return frame.element == Element::Set ? Value::set(items) : Value(items);
        }
        if (frame.key)
            return std::nullopt;  // a key without its value
        // A key given twice would lose one of its values.
        auto dictionary = Dictionary::fromEntries(exactCopy(mEntries[depth]));
        if (dictionary == nullptr)
            return std::nullopt;
        if (mDepth > 1)
            if (auto uid = uidIn(*dictionary))
                return Value::uid(*uid);
        return Value(dictionary);
    }

    template <typename T> static std::vector<T> exactCopy(std::vector<T>& scratch)
    {
        std::vector<T> exact;
        exact.reserve(scratch.size());
        std::move(scratch.begin(), scratch.end(), std::back_inserter(exact));
        scratch.clear();
        return exact;
    }

    // The XML form of a uid: a dictionary whose only key is "CF$UID", holding a number >= 0.
    static std::optional<Uid> uidIn(const Dictionary& dictionary)
    {
        if (dictionary.size() != 1 || dictionary.entries().front().first != "CF$UID")
            return std::nullopt;
        const auto number = dictionary.entries().front().second.asInteger128();
        if (!number || *number < 0)
            return std::nullopt;
        return Uid{static_cast<std::uint64_t>(*number), static_cast<std::uint64_t>(*number >> 64)};
    }

    ExpansionBudget mBudget;
    const std::vector<std::size_t>* mCdataStarts;
    std::size_t mCdataSeen = 0;
    std::vector<Frame> mStack;  // open containers
    std::vector<std::vector<Dictionary::Entry>> mEntries;  // by depth
    std::vector<std::vector<Value>> mItems;  // by depth
    std::optional<Element> mScalar;  // the open scalar, if any: scalars hold no elements
    std::string mText;
    DictionaryRef mRoot;
    int mDepth = 0;
    bool mTopSeen = false;
    bool mFailed = false;
    bool mNotADictionary = false;
};

void XMLCALL onStart(void* builder, const XML_Char* name, const XML_Char**)
{
    static_cast<TreeBuilder*>(builder)->start(name);
}

void XMLCALL onEnd(void* builder, const XML_Char*)
{
    static_cast<TreeBuilder*>(builder)->end();
}

void XMLCALL onCdataStart(void* builder)
{
    static_cast<TreeBuilder*>(builder)->cdataStart();
}

void XMLCALL onText(void* builder, const XML_Char* text, int length)
{
    static_cast<TreeBuilder*>(builder)->text(std::string_view(text, static_cast<std::size_t>(length)));
}

// A document that declares an entity, or uses one it does not define, is refused: nothing but
// the predefined entities is ever expanded, and nothing is fetched.
void XMLCALL onEntityDeclaration(void* builder, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
    const XML_Char*, const XML_Char*, const XML_Char*)
{
    static_cast<TreeBuilder*>(builder)->fail();
}

void XMLCALL onSkippedEntity(void* builder, const XML_Char*, int)
{
    static_cast<TreeBuilder*>(builder)->fail();
}

struct FreeParser {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

ReadResult readXml(const std::uint8_t* bytes, std::size_t size)
{
    const ReplacedReferences replaced = replaceForbiddenReferences(bytes, size);
    const char* text = replaced.replaced ? replaced.text.data() : reinterpret_cast<const char*>(bytes);
    const std::size_t length = replaced.replaced ? replaced.text.size() : size;

    std::unique_ptr<std::remove_pointer_t<XML_Parser>, FreeParser> parser(XML_ParserCreate("UTF-8"));
    if (parser == nullptr)
        return ReadFailure::Malformed;
    TreeBuilder builder(size, replaced.replaced ? &replaced.cdataStarts : nullptr);
    builder.parser = parser.get();
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    if (replaced.replaced)
        XML_SetCdataSectionHandler(parser.get(), onCdataStart, nullptr);
    XML_SetEntityDeclHandler(parser.get(), onEntityDeclaration);
    XML_SetSkippedEntityHandler(parser.get(), onSkippedEntity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    bool parsed = true;
    constexpr std::size_t kChunk = std::size_t(1) << 30;  // XML_Parse counts in int
    for (std::size_t at = 0; parsed && (at < length || at == 0); at += kChunk) {
        const std::size_t piece = std::min(kChunk, length - at);
        const bool last = at + piece >= length;
        parsed = XML_Parse(parser.get(), text + at, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE)
            == XML_STATUS_OK;
        if (last)
            break;
    }
    if (builder.notADictionary())
        return ReadFailure::NotADictionary;
    const DictionaryRef root = builder.root();
    if (!parsed || builder.failed() || !builder.cdataAsRewritten() || root == nullptr)
        return ReadFailure::Malformed;
    return root;
}

}  // namespace plist::detail
