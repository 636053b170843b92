#include "XmlReader.h"

#include <pugixml.hpp>

#include <cstring>
#include <string_view>

#include "CodePoint.h"
#include "ExpansionBudget.h"
#include "ScalarText.h"

namespace plist::detail {

namespace {

// Entities are left to us (parse_escapes is off), so a document-type declaration can define
// nothing that is ever expanded. Line ends are normalised as XML requires; a string that is only
// white space keeps it.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_eol | pugi::parse_ws_pcdata_single;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isBlank(const char* text)
{
    for (; *text; ++text)
        if (!isSpace(*text))
            return false;
    return true;
}

std::optional<std::uint32_t> characterReference(std::string_view body)
{
    // body is what stands between "&#" and ";".
    int base = 10;
    if (!body.empty() && body.front() == 'x') {
        base = 16;
        body.remove_prefix(1);
    }
    if (body.empty() || body.size() > 8)
        return std::nullopt;
    std::uint32_t point = 0;
    for (char c : body) {
        std::uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
        point = point * static_cast<std::uint32_t>(base) + digit;
    }
    if (point > 0x10FFFF)
        return std::nullopt;
    return point;
}

// One reference at text[at] == '&': its code point and the length it takes.
struct Reference {
    std::uint32_t point;
    std::size_t length;
};

std::optional<Reference> referenceAt(std::string_view text, std::size_t at)
{
    const std::size_t end = text.find(';', at);
    if (end == std::string_view::npos || end - at > 12)
        return std::nullopt;
    const std::string_view name = text.substr(at + 1, end - at - 1);
    const std::size_t length = end - at + 1;
    if (name == "amp")
        return Reference{'&', length};
    if (name == "lt")
        return Reference{'<', length};
    if (name == "gt")
        return Reference{'>', length};
    if (name == "quot")
        return Reference{'"', length};
    if (name == "apos")
        return Reference{'\'', length};
    if (name.empty() || name.front() != '#')
        return std::nullopt;
    const auto point = characterReference(name.substr(1));
    if (!point)
        return std::nullopt;
    return Reference{*point, length};
}

// Appends raw character data with its references expanded; false on any other entity.
bool appendDecoded(std::string& out, std::string_view raw)
{
    std::size_t at = 0;
    while (at < raw.size()) {
        const std::size_t amp = raw.find('&', at);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(at));
            return true;
        }
        out.append(raw.substr(at, amp - at));
        const auto reference = referenceAt(raw, amp);
        if (!reference)
            return false;
        at = amp + reference->length;
        std::uint32_t point = reference->point;
        // A pair written as two references is one character.
        if (isHighSurrogate(point) && at < raw.size() && raw[at] == '&') {
            const auto next = referenceAt(raw, at);
            if (next && isLowSurrogate(next->point)) {
                point = combineSurrogates(point, next->point);
                at += next->length;
            }
        }
        appendCodePoint(out, point);
    }
    return true;
}

class TreeBuilder {
public:
    explicit TreeBuilder(std::size_t size) : mBudget(size) { }

    std::optional<Value> value(pugi::xml_node node, int level)
    {
        if (!mBudget.takeNode())
            return std::nullopt;
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0)
            return dictionary(node, level);
        if (std::strcmp(name, "array") == 0)
            return array(node, level);
        if (std::strcmp(name, "string") == 0) {
            std::string text;
            if (!textOf(node, text))
                return std::nullopt;
            return Value::string(std::move(text));
        }
        if (std::strcmp(name, "integer") == 0)
            return integer(node);
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            std::string text;
            if (!textOf(node, text) || !text.empty())
                return std::nullopt;
            return Value::boolean(name[0] == 't');
        }
        if (std::strcmp(name, "data") == 0) {
            std::string text;
            if (!textOf(node, text))
                return std::nullopt;
            auto bytes = decodeBase64(text);
            if (!bytes)
                return std::nullopt;
            return Value::data(std::move(*bytes));
        }
        if (std::strcmp(name, "real") == 0)
            return scalar(node, parseReal, realText, Value::real);
        if (std::strcmp(name, "date") == 0)
            return scalar(node, parseDate, dateText, Value::dateSince2001);
        if (std::strcmp(name, "set") == 0)
            return set(node, level);
        return std::nullopt;
    }

private:
    // The character data of a scalar element; false when it holds an element or a bad entity.
    bool textOf(pugi::xml_node node, std::string& out)
    {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            const auto type = child.type();
            if (type == pugi::node_pcdata) {
                if (!appendDecoded(out, child.value()))
                    return false;
            } else if (type == pugi::node_cdata) {
                out.append(child.value());
            } else {
                return false;
            }
        }
        return mBudget.takeBytes(out.size());
    }

    // Kept with its text when writing the number again would give other text.
    template <typename Parse, typename Write, typename Make>
    std::optional<Value> scalar(pugi::xml_node node, Parse parse, Write write, Make make)
    {
        std::string text;
        if (!textOf(node, text))
            return std::nullopt;
        const auto number = parse(text);
        if (!number)
            return std::nullopt;
        if (sameText(write(*number), text))
            return make(*number, nullptr);
        return make(*number, std::make_shared<const std::string>(std::move(text)));
    }

    static bool sameText(const ScalarText& written, std::string_view text) { return written.view() == text; }
    static bool sameText(const std::optional<ScalarText>& written, std::string_view text)
    {
        return written && written->view() == text;
    }

    std::optional<Value> integer(pugi::xml_node node)
    {
        return scalar(node, parseInteger, integerText, Value::integer128);
    }

    // Child elements of a container, skipping the white space between them.
    template <typename Each> bool forEachElement(pugi::xml_node node, Each each)
    {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_pcdata && isBlank(child.value()))
                continue;
            if (child.type() != pugi::node_element || !each(child))
                return false;
        }
        return true;
    }

    std::optional<Value> array(pugi::xml_node node, int level)
    {
        auto items = itemsOf(node, level);
        if (!items)
            return std::nullopt;
        return Value(items);
    }

    std::optional<Value> set(pugi::xml_node node, int level)
    {
        auto items = itemsOf(node, level);
        if (!items)
            return std::nullopt;
        return Value::set(items);
    }

    ArrayRef itemsOf(pugi::xml_node node, int level)
    {
        if (level >= kMaxNesting)
            return nullptr;
        auto items = Array::make();
        const bool complete = forEachElement(node, [&](pugi::xml_node child) {
            auto item = value(child, level + 1);
            if (!item)
                return false;
            items->append(std::move(*item));
            return true;
        });
        return complete ? items : nullptr;
    }

    std::optional<Value> dictionary(pugi::xml_node node, int level)
    {
        if (level >= kMaxNesting)
            return std::nullopt;
        auto result = Dictionary::make();
        std::optional<std::string> key;
        const bool complete = forEachElement(node, [&](pugi::xml_node child) {
            if (!key) {
                key.emplace();
                return std::strcmp(child.name(), "key") == 0 && mBudget.takeNode() && textOf(child, *key);
            }
            auto item = value(child, level + 1);
            // A key given twice would lose one of its values.
            if (!item || !result->add(std::move(*key), std::move(*item)))
                return false;
            key.reset();
            return true;
        });
        if (!complete || key)
            return std::nullopt;
        if (level > 0)
            if (auto uid = uidIn(*result))
                return Value::uid(*uid);
        return Value(result);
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
};

ReadResult failed(ReadFailure why)
{
    return ReadResult{nullptr, why};
}

// The one element a node holds, ignoring white space; nothing when there is not exactly one.
pugi::xml_node onlyElementIn(pugi::xml_node parent)
{
    pugi::xml_node found;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata && isBlank(child.value()))
            continue;
        if (child.type() != pugi::node_element || found)
            return {};
        found = child;
    }
    return found;
}

}  // namespace

ReadResult readXml(const std::uint8_t* bytes, std::size_t size)
{
    // pugixml stops at a NUL byte, which no XML document may hold anyway.
    if (std::memchr(bytes, 0, size))
        return failed(ReadFailure::Malformed);
    pugi::xml_document document;
    if (!document.load_buffer(bytes, size, kParseOptions, pugi::encoding_utf8))
        return failed(ReadFailure::Malformed);
    pugi::xml_node top = onlyElementIn(document);
    if (top && std::strcmp(top.name(), "plist") == 0)
        top = onlyElementIn(top);
    if (!top)
        return failed(ReadFailure::Malformed);
    if (std::strcmp(top.name(), "dict") != 0)
        return failed(ReadFailure::NotADictionary);
    TreeBuilder builder(size);
    auto root = builder.value(top, 0);
    if (!root || !root->asDictionary())
        return failed(ReadFailure::Malformed);
    return ReadResult{root->asDictionary(), std::nullopt};
}

}  // namespace plist::detail
