// SPDX-License-Identifier: MIT
#include "EntryMatcher.h"

#include "CacheEntry.h"

namespace cache {

namespace {

// A missing text and an empty one give the same key part.
std::string textOr(const plist::Dictionary& auEntry, const char* key)
{
    const std::string* found = entry::text(auEntry, key);
    return found != nullptr ? *found : std::string();
}

std::string descriptionKey(const plist::Data& bytes)
{
    // Built from a range, so zero bytes within the description stay part of the key.
    return std::string(bytes.begin(), bytes.end());
}

// The one candidate with the key's name and maker, or null.
plist::DictionaryRef singleNamed(const std::vector<plist::DictionaryRef>& candidates, const EntryKey& key)
{
    plist::DictionaryRef found;
    for (const plist::DictionaryRef& candidate : candidates) {
        if (textOr(*candidate, entry::kAUName) != key.name
            || textOr(*candidate, entry::kManuName) != key.maker)
            continue;
        if (found)
            return nullptr;  // equal in every part of the key: which one was meant is unknown
        found = candidate;
    }
    return found;
}

}  // namespace

EntryKey entryKeyOf(const plist::Dictionary& auEntry)
{
    EntryKey key;
    // Without bytes compDesc stays unset, which is not the same as set but empty.
    if (const plist::Data* bytes = entry::compDescBytes(auEntry))
        key.compDesc = *bytes;
    key.name = textOr(auEntry, entry::kAUName);
    key.maker = textOr(auEntry, entry::kManuName);
    return key;
}

EntryMatcher::EntryMatcher(const plist::Array& entries)
{
    for (const plist::Value& element : entries.items()) {
        plist::DictionaryRef auEntry = element.asDictionary();
        if (!auEntry)
            continue;
        // Bytes of any length group an entry, even fewer than componentDescription needs.
        if (const plist::Data* bytes = entry::compDescBytes(*auEntry))
            mByDescription[descriptionKey(*bytes)].push_back(std::move(auEntry));
        else
            mWithoutDescription.push_back(std::move(auEntry));
    }
}

plist::DictionaryRef EntryMatcher::find(const EntryKey& key) const
{
    // A key without bytes is not tried by name against entries that have them.
    if (!key.compDesc)
        return singleNamed(mWithoutDescription, key);
    const auto found = mByDescription.find(descriptionKey(*key.compDesc));
    if (found == mByDescription.end())
        return nullptr;
    // A component renamed by its maker is still the same component.
    if (found->second.size() == 1)
        return found->second.front();
    // With two entries of equal bytes named A and B, a key named A finds the first and a key named
    // C finds none.
    return singleNamed(found->second, key);
}

}  // namespace cache
