// SPDX-License-Identifier: MIT
// Our tokeniser for the form hosts write against expat, on any bytes: wherever ours gives a
// dictionary, expat's reading gives the same one, key for key, in the same order and from the
// same texts. And the check that the writer's bytes mean the tree: it accepts the tree these
// bytes read as exactly where our tokeniser reads them, and never a tree they do not read as.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PlistValue.h"
#include "TreeMatcher.h"
#include "XmlReader.h"
#include "XmlWriter.h"

namespace {

using plist::Dictionary;
using plist::DictionaryRef;
using plist::Type;
using plist::Value;

bool sameReading(const Dictionary& a, const Dictionary& b)
{
    if (!(a == b))
        return false;
    const auto aText = plist::serializeXml(a);
    const auto bText = plist::serializeXml(b);
    return aText.has_value() == bText.has_value() && (!aText || *aText == *bText);
}

// A value that differs from value.
Value changed(const Value& value)
{
    switch (value.type()) {
    case Type::String:
        return Value::string(*value.asString() + "x");
    case Type::Data: {
        auto bytes = *value.asData();
        bytes.push_back(0);
        return Value::data(bytes);
    }
    case Type::Integer: {
        const plist::Int128 number = *value.asInteger128();
        return Value::integer128(number > 0 ? number - 1 : number + 1);
    }
    case Type::Real: {
        const double number = *value.asReal();
        return Value::real(number != number ? 0.0 : number == 0 ? 1.0 : -number);
    }
    case Type::Date: {
        const double seconds = *value.asDateSince2001();
        return Value::dateSince2001(seconds != seconds ? 0.0 : seconds == 0 ? 1.0 : -seconds);
    }
    case Type::Boolean:
        return Value::boolean(!*value.asBoolean());
    case Type::Uid: {
        plist::Uid id = *value.asUid();
        id.value ^= 1;
        return Value::uid(id);
    }
    default:
        return Value::string("x");  // in place of a container
    }
}

// Changes the tree at the place numbered `pick` in a walk of it (the root is place 0).
void changeOne(const DictionaryRef& root, std::size_t pick)
{
    struct Place {
        DictionaryRef dictionary;  // the value of key in dictionary, or
        std::string key;
        plist::ArrayRef array;  // the item at index in array
        std::size_t index = 0;
    };
    std::vector<Place> places;
    std::vector<const Value*> values;
    const auto walk = [&](auto& self, const Value& value) -> void {
        if (auto dictionary = value.asDictionary()) {
            for (const auto& [key, item] : dictionary->entries()) {
                places.push_back(Place{dictionary, key, nullptr, 0});
                values.push_back(&item);
                self(self, item);
            }
        } else if (auto array = value.type() == Type::Set ? value.asSet() : value.asArray()) {
            for (std::size_t i = 0; i < array->size(); ++i) {
                places.push_back(Place{nullptr, {}, array, i});
                values.push_back(&array->at(i));
                self(self, array->at(i));
            }
        }
    };
    walk(walk, Value(root));
    if (places.empty() || pick % (places.size() + 1) == 0) {
        // The root itself: one entry less, or one more.
        if (root->size() > 0)
            root->remove(root->entries().back().first);
        else
            root->set("x", Value::string(""));
        return;
    }
    const std::size_t at = pick % (places.size() + 1) - 1;
    Place& place = places[at];
    Value replacement = changed(*values[at]);
    if (place.dictionary != nullptr) {
        place.dictionary->set(place.key, std::move(replacement));
        return;
    }
    std::vector<Value> items = place.array->items();
    items[place.index] = std::move(replacement);
    place.array->replaceAll(std::move(items));
}

std::size_t hashOf(const std::uint8_t* bytes, std::size_t size)
{
    std::size_t hash = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const auto ours = plist::detail::readXmlSubset(bytes, size);
    const plist::ReadResult expat = plist::detail::readXmlWithExpat(bytes, size);
    if (ours && (!*ours || !expat || !sameReading(***ours, **expat)))
        __builtin_trap();

    const plist::Data copy(bytes, bytes + size);
    if (!expat) {
        if (plist::detail::readsBackAs(copy, *Dictionary::make()))
            __builtin_trap();
        return 0;
    }
    // The file reader gives these bytes to the tokenisers only when they begin with markup.
    const bool readByOurs = ours.has_value() && size > 0 && bytes[0] == '<';
    if (plist::detail::readsBackAs(copy, **expat) != readByOurs)
        __builtin_trap();
    const plist::ReadResult other = plist::detail::readXmlWithExpat(bytes, size);
    changeOne(*other, hashOf(bytes, size));
    if (plist::detail::readsBackAs(copy, **other))
        __builtin_trap();
    return 0;
}
