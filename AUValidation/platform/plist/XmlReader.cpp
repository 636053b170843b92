// SPDX-License-Identifier: MIT
#include "XmlReader.h"

#include <expat.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ForbiddenReferences.h"
#include "SubsetTokenizer.h"
#include "TreeBuilder.h"

namespace plist::detail {

namespace {

// The builder behind expat's callbacks; stops the parser at the first failure.
struct ExpatReading {
    ExpatReading(std::size_t size, const std::vector<std::size_t>* cdataStarts)
        : builder(size, cdataStarts != nullptr), cdataStarts(cdataStarts)
    { }

    // Called at the end of each callback. XML_FALSE makes the stop final, so XML_Parse returns an
    // error. Expat may still deliver a callback or two after a stop, hence the flag: the parser is
    // stopped only once.
    void stopIfFailed()
    {
        if (builder.failed() && !stopped) {
            XML_StopParser(parser, XML_FALSE);
            stopped = true;
        }
    }

    // Each section the parser finds must be one the rewrite left as it was, in the same place.
    void cdataStart()
    {
        if (cdataStarts == nullptr || builder.failed())
            return;
        // Offsets count bytes of the rewritten text, the one expat is fed. With starts {120, 300},
        // the first section must open at 120 and the second at 300; a third fails. The test for a
        // negative index comes before the cast, which would turn it into a huge offset.
        const auto at = XML_GetCurrentByteIndex(parser);
        if (cdataSeen >= cdataStarts->size() || at < 0
            || static_cast<std::size_t>(at) != (*cdataStarts)[cdataSeen])
            return builder.fail();
        ++cdataSeen;
    }
    // Covers what cdataStart cannot: a listed section the parser never reported, such as one seen
    // of two.
    bool cdataAsRewritten() const { return cdataStarts == nullptr || cdataSeen == cdataStarts->size(); }

    TreeBuilder builder;
    const std::vector<std::size_t>* cdataStarts;  // where the rewritten document's CDATA sections begin
    std::size_t cdataSeen = 0;
    XML_Parser parser = nullptr;
    bool stopped = false;
};

ExpatReading& readingOf(void* data)
{
    return *static_cast<ExpatReading*>(data);
}

// Attributes are ignored. An unknown name reaches the builder as nullopt.
void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char**)
{
    readingOf(data).builder.start(elementNamed(name));
    readingOf(data).stopIfFailed();
}

void XMLCALL onEnd(void* data, const XML_Char*)
{
    readingOf(data).builder.end();
    readingOf(data).stopIfFailed();
}

void XMLCALL onCdataStart(void* data)
{
    readingOf(data).cdataStart();
    readingOf(data).stopIfFailed();
}

// Expat's text is not null-terminated, so the length must go with it.
void XMLCALL onText(void* data, const XML_Char* text, int length)
{
    readingOf(data).builder.text(std::string_view(text, static_cast<std::size_t>(length)));
    readingOf(data).stopIfFailed();
}

// A document that declares an entity, or uses one it does not define, is refused: nothing but
// the predefined entities is ever expanded, and nothing is fetched.
void XMLCALL onEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
    const XML_Char*, const XML_Char*, const XML_Char*)
{
    readingOf(data).builder.fail();
    readingOf(data).stopIfFailed();
}

// A property list's DOCTYPE usually names an external DTD, which is not read here. Expat then
// reports an undefined entity as skipped, not as an error, and without this handler it would
// silently drop out of the text.
void XMLCALL onSkippedEntity(void* data, const XML_Char*, int)
{
    readingOf(data).builder.fail();
    readingOf(data).stopIfFailed();
}

struct FreeParser {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

// Gives no reason when it fails: whatever the cause, the caller gets nothing and expat decides the
// answer, including which ReadFailure applies.
std::optional<ReadResult> readXmlSubset(const std::uint8_t* bytes, std::size_t size)
{
    TreeBuilder builder(size, false);
    if (tokenizeSubset(reinterpret_cast<const char*>(bytes), size, builder) != SubsetOutcome::Done
        || builder.failed())
        return std::nullopt;
    DictionaryRef root = builder.root();
    if (root == nullptr)
        return std::nullopt;
    return ReadResult(std::move(root));
}

ReadResult readXmlWithExpat(const std::uint8_t* bytes, std::size_t size)
{
    const ReplacedReferences replaced = replaceForbiddenReferences(bytes, size);
    // When rewritten, this points into replaced.text, so replaced has to live until parsing ends.
    const char* text = replaced.replaced ? replaced.text.data() : reinterpret_cast<const char*>(bytes);
    const std::size_t length = replaced.replaced ? replaced.text.size() : size;

    // The encoding given here overrides the one the document declares.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, FreeParser> parser(XML_ParserCreate("UTF-8"));
    if (parser == nullptr)
        return ReadFailure::Malformed;
    ExpatReading reading(size, replaced.replaced ? &replaced.cdataStarts : nullptr);
    // The callbacks reach the parser through this pointer, so it is set before the first
    // XML_Parse.
    reading.parser = parser.get();
    XML_SetUserData(parser.get(), &reading);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    if (replaced.replaced)
        XML_SetCdataSectionHandler(parser.get(), onCdataStart, nullptr);
    XML_SetEntityDeclHandler(parser.get(), onEntityDeclaration);
    XML_SetSkippedEntityHandler(parser.get(), onSkippedEntity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    bool parsed = true;
    constexpr std::size_t kChunk = std::size_t(1) << 30;  // XML_Parse counts in int
    // The at == 0 case lets an empty document through once, so that expat itself reports the
    // missing root element. A text of 2.5 GiB goes in as 1, 1 and 0.5 GiB, the last piece marked
    // final.
    for (std::size_t at = 0; parsed && (at < length || at == 0); at += kChunk) {
        const std::size_t piece = std::min(kChunk, length - at);
        const bool last = at + piece >= length;
        parsed = XML_Parse(parser.get(), text + at, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE)
            == XML_STATUS_OK;
        if (last)
            break;
    }
    const TreeBuilder& builder = reading.builder;
    // Asked before the general failures, which would otherwise report such a document as
    // Malformed.
    if (builder.notADictionary())
        return ReadFailure::NotADictionary;
    const DictionaryRef root = builder.root();
    if (!parsed || builder.failed() || !reading.cdataAsRewritten() || root == nullptr)
        return ReadFailure::Malformed;
    return root;
}

ReadResult readXml(const std::uint8_t* bytes, std::size_t size)
{
    if (auto read = readXmlSubset(bytes, size))
        return std::move(*read);
    return readXmlWithExpat(bytes, size);
}

}  // namespace plist::detail
