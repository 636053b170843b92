// SPDX-License-Identifier: MIT
#pragma once
// Finds an AU entry again in another copy of the component table: a cache the host rewrote
// while the window was open, or a table it rebuilt after a wipe. An entry is known by its
// component description; where several entries share one, by its name and maker among them.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "PlistValue.h"

namespace cache {

// What identifies an entry across copies of the table.
struct EntryKey {
    std::optional<plist::Data> compDesc;  // the stored bytes, whatever their length
    std::string name;  // AUName, empty without one
    std::string maker;  // ManuName, empty without one

    friend bool operator==(const EntryKey&, const EntryKey&) = default;
};

EntryKey entryKeyOf(const plist::Dictionary& auEntry);

// An index of the entries of one array (not of their children).
class EntryMatcher {
public:
    explicit EntryMatcher(const plist::Array& entries);

    // The one entry with the key's description; among several with it, the one with the
    // key's name and maker. An entry without a description is found by name and maker among
    // those without one. Null when none fits, or when the key cannot tell several apart.
    plist::DictionaryRef find(const EntryKey& key) const;

private:
    // Entries by their description's bytes; entries without one under no key at all.
    std::unordered_map<std::string, std::vector<plist::DictionaryRef>> mByDescription;
    std::vector<plist::DictionaryRef> mWithoutDescription;
};

}  // namespace cache
