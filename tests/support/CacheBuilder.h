// SPDX-License-Identifier: MIT
#pragma once
// Small builders for component caches and AU entries in tests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CacheEntry.h"
#include "CacheStore.h"
#include "PlistValue.h"

// Test data for the component cache, built from the inside out: compDesc packs a component
// description into bytes, which go into an EntrySpec's desc; makeEntry turns the spec into an
// entry dictionary, and makeCache puts such entries into the table of a cache dictionary. namesOf
// goes the other way and reads the names back from a table in its order.
inline plist::Data compDesc(const std::string& type, const std::string& subtype,
    const std::string& manufacturer, std::uint32_t flags = 0, std::uint32_t mask = 0)
{
    plist::Data bytes;
    // Each code fills exactly four bytes: "ab" becomes 'a', 'b' and two spaces, and characters
    // after the fourth are dropped.
    for (const std::string* code : {&type, &subtype, &manufacturer})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(i < int(code->size()) ? (*code)[i] : ' '));
    // Most significant byte first, whatever the host's order: 0x01020304 gives 01 02 03 04. With
    // the three codes the result is always 20 bytes.
    for (const std::uint32_t word : {flags, mask})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    return bytes;
}

struct EntrySpec {
    std::string name;
    std::string maker;
    // An optional left unset keeps its key out of the entry altogether; name and maker are written
    // even when empty.
    std::optional<plist::Data> desc;
    std::optional<std::int64_t> compatible;
    std::optional<plist::Value> enable;
    std::optional<std::int64_t> vers;
};

inline plist::DictionaryRef makeEntry(const EntrySpec& described)
{
    auto entry = plist::Dictionary::make();
    if (described.desc)
        entry->set(entry::kCompDesc, plist::Value::data(*described.desc));
    entry->set(entry::kAUName, plist::Value::string(described.name));
    entry->set(entry::kManuName, plist::Value::string(described.maker));
    if (described.compatible)
        entry->set(entry::kCompatible, plist::Value::integer(*described.compatible));
    if (described.enable)
        entry->set(entry::kEnable, *described.enable);
    if (described.vers)
        entry->set(entry::kVers, plist::Value::integer(*described.vers));
    return entry;
}

inline plist::DictionaryRef makeCache(const std::vector<plist::DictionaryRef>& entries)
{
    auto table = plist::Array::make();
    for (const auto& entry : entries)
        table->append(entry);
    auto cacheDictionary = plist::Dictionary::make();
    cacheDictionary->set(cache::kAudioUnitTableKey, table);
    return cacheDictionary;
}

inline std::vector<std::string> namesOf(const plist::Array& table)
{
    std::vector<std::string> names;
    for (const auto& element : table.items()) {
        const auto entry = element.asDictionary();
        // An element that is no dictionary, or has no string as its name, still yields "?", so
        // positions in the result match those in the table.
        const plist::Value* name = entry ? entry->find(entry::kAUName) : nullptr;
        names.push_back(
            name != nullptr && name->asString() != nullptr ? *name->asString() : std::string("?"));
    }
    return names;
}
