/*
 * Copies property lists between libplist nodes and our own values, in both directions, by
 * recursion. convert and toNode choose by type and hand containers to a function of their own,
 * which calls back for each child. The level is 1 at the top and grows by one per nesting step. A
 * container past maxLevels, or a child that fails, makes the whole conversion give nothing, so no
 * partly copied tree gets out. Nodes passed in for reading stay the caller's; nodes built here are
 * owned by whoever receives them.
 */
#include "LibplistTree.h"

#include <cstdlib>
#include <limits>
#include <string_view>

namespace plist::detail {

namespace {

// Binary files carry uids as their own type; in XML a uid is written as a dictionary whose
// only key is "CF$UID", which libplist reads back as a plain dictionary. Both come back as a
// uid so the type survives a save.
constexpr std::string_view kUidKey = "CF$UID";

// A dictionary holding just CF$UID with the unsigned integer 5 gives Uid 5. With a second key, or
// with a string as the value, it gives nothing and the caller reads it as an ordinary dictionary.
std::optional<Uid> uidInXml(plist_t dictionary)
{
    // The size comes first: treating a larger dictionary as a uid would drop its other keys.
    if (plist_dict_get_size(dictionary) != 1)
        return std::nullopt;
    plist_t number = plist_dict_get_item(dictionary, kUidKey.data());
    if (!number || plist_get_node_type(number) != PLIST_UINT)
        return std::nullopt;
    std::uint64_t value = 0;
    plist_get_uint_val(number, &value);
    return Uid{value};
}

// libplist allocates its iterators and key strings with malloc, so they must go back through free,
// not delete.
struct FreeIterator {
    void operator()(void* iterator) const { std::free(iterator); }
};

std::optional<Value> convert(plist_t node, int level, int maxLevels);

std::optional<Value> convertDictionary(plist_t node, int level, int maxLevels)
{
    // Only containers are measured. With maxLevels 2, an array inside the top dictionary passes
    // and so do the strings in it, at level 3, but a dictionary in that array is refused.
    if (level > maxLevels)
        return std::nullopt;
    // The top level is exempt, so a file that is nothing but a CF$UID dictionary still comes back
    // as a dictionary.
    if (level > 1)
        if (auto uid = uidInXml(node))
            return Value::uid(*uid);
    auto result = Dictionary::make();
    plist_dict_iter rawIterator = nullptr;
    plist_dict_new_iter(node, &rawIterator);
    // Owning the iterator here frees it on the early returns inside the loop as well; the raw
    // pointer stays in use for the calls.
    std::unique_ptr<void, FreeIterator> iterator(rawIterator);
    for (;;) {
        // The key is fetched apart: libplist's binary reader lets a non-string key through,
        // and asking the iterator for it would then abort.
        plist_t item = nullptr;
        plist_dict_next_item(node, rawIterator, nullptr, &item);
        if (!item)
            break;
        plist_t keyNode = plist_dict_item_get_key(item);
        if (!keyNode || plist_get_node_type(keyNode) != PLIST_KEY)
            return std::nullopt;
        char* rawKey = nullptr;
        plist_get_key_val(keyNode, &rawKey);
        // plist_get_key_val hands over a fresh copy of the key, which is ours to free on each
        // pass.
        std::unique_ptr<char, FreeIterator> key(rawKey);
        auto value = convert(item, level + 1, maxLevels);
        if (!value || !key)
            return std::nullopt;
        result->set(key.get(), std::move(*value));
    }
    return Value(result);
}

std::optional<Value> convertArray(plist_t node, int level, int maxLevels)
{
    if (level > maxLevels)
        return std::nullopt;
    auto result = Array::make();
    plist_array_iter rawIterator = nullptr;
    plist_array_new_iter(node, &rawIterator);
    std::unique_ptr<void, FreeIterator> iterator(rawIterator);
    for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(node, rawIterator, &item);
        if (!item)
            break;
        auto value = convert(item, level + 1, maxLevels);
        if (!value)
            return std::nullopt;
        result->append(std::move(*value));
    }
    return Value(result);
}

std::optional<Value> convert(plist_t node, int level, int maxLevels)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return convertDictionary(node, level, maxLevels);
    case PLIST_ARRAY:
        return convertArray(node, level, maxLevels);
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // A std::string must not be built from a null pointer, even with length 0, so null becomes
        // the empty string.
        return Value::string(text ? std::string(text, length) : std::string());
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
        return Value::data(bytes ? Data(bytes, bytes + length) : Data());
    }
    case PLIST_UINT: {
        // libplist has one unsigned type; a negative integer arrives as its two's complement.
        std::uint64_t number = 0;
        plist_get_uint_val(node, &number);
        // For example, 0xFFFFFFFFFFFFFFFF becomes -1.
        return Value::integer(static_cast<std::int64_t>(number));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return Value::real(number);
    }
    case PLIST_BOOLEAN: {
        std::uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return Value::boolean(flag != 0);
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return Value::date(Date{seconds, microseconds});
    }
    case PLIST_UID: {
        std::uint64_t id = 0;
        plist_get_uid_val(node, &id);
        return Value::uid(Uid{id});
    }
    // A node of any other type refuses the whole tree, because each container above passes the
    // empty result on.
    default:
        return std::nullopt;
    }
}

plist_t toNode(const Value& value, int level, int maxLevels);

plist_t toDictionaryNode(const Dictionary& dictionary, int level, int maxLevels)
{
    if (level > maxLevels)
        return nullptr;
    // Until release, the half-built node is owned here, so a failing child frees it together with
    // the children already attached.
    OwnedNode node(plist_new_dict());
    for (const auto& [key, value] : dictionary.entries()) {
        plist_t item = toNode(value, level + 1, maxLevels);
        if (!item)
            return nullptr;
        // The parent takes ownership of the item, which is why it is never freed here.
        plist_dict_set_item(node.get(), key.c_str(), item);
    }
    return node.release();
}

plist_t toArrayNode(const Array& array, int level, int maxLevels)
{
    if (level > maxLevels)
        return nullptr;
    OwnedNode node(plist_new_array());
    for (const Value& value : array.items()) {
        plist_t item = toNode(value, level + 1, maxLevels);
        if (!item)
            return nullptr;
        plist_array_append_item(node.get(), item);
    }
    return node.release();
}

// A plain cast would wrap: 3000000000 would turn into -1294967296, a date long before the intended
// one. Here it becomes 2147483647, the nearest value that fits.
std::int32_t clampToInt32(std::int64_t number)
{
    if (number < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (number > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(number);
}

// Gives a new node that the caller must attach to a parent or free, or null on failure.
plist_t toNode(const Value& value, int level, int maxLevels)
{
    switch (value.type()) {
    case Type::Dictionary: {
        auto dictionary = value.asDictionary();
        // A dictionary value whose reference is null is written as an empty dictionary; null from
        // here would mean failure and refuse the whole tree. Arrays below follow the same rule.
        return dictionary ? toDictionaryNode(*dictionary, level, maxLevels) : plist_new_dict();
    }
    case Type::Array: {
        auto array = value.asArray();
        return array ? toArrayNode(*array, level, maxLevels) : plist_new_array();
    }
    case Type::String:
        return plist_new_string(value.asString()->c_str());
    case Type::Data: {
        const Data& bytes = *value.asData();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // libplist writes an 8-byte unsigned value as signed, so the two's complement round-trips.
    case Type::Integer:
        return plist_new_uint(static_cast<std::uint64_t>(*value.asInteger()));
    case Type::Real:
        return plist_new_real(*value.asReal());
    case Type::Boolean:
        return plist_new_bool(*value.asBoolean() ? 1 : 0);
    case Type::Date: {
        // libplist counts seconds in 32 bits.
        const Date when = *value.asDate();
        return plist_new_date(clampToInt32(when.seconds), when.microseconds);
    }
    case Type::Uid:
        return plist_new_uid(value.asUid()->value);
    }
    // A set has no case above and ends here, so a tree containing one gives null.
    return nullptr;
}

}  // namespace

std::optional<Value> fromLibplist(plist_t node, int maxLevels)
{
    return convert(node, 1, maxLevels);
}

OwnedNode toLibplist(const Dictionary& dictionary, int maxLevels)
{
    // A null result simply makes an empty OwnedNode, which the caller can test.
    return OwnedNode(toDictionaryNode(dictionary, 1, maxLevels));
}

}  // namespace plist::detail
