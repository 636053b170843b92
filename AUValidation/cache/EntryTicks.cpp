// SPDX-License-Identifier: MIT
#include "EntryTicks.h"

#include <memory>

#include "CacheEntry.h"

namespace cache {

namespace {

template <typename Visit>
void forEachEntry(const plist::Array& entries, std::vector<EntryKey>& path, const Visit& visit)
{
    for (const plist::Value& element : entries.items()) {
        const plist::Dictionary* auEntry = element.dictionaryPointer();
        if (auEntry == nullptr)
            continue;
        // The path ends with the visited entry's own key, so a child of a top-level entry is
        // visited with two keys. The pop below restores the path for the next sibling.
        path.push_back(entryKeyOf(*auEntry));
        visit(*auEntry, path);
        if (const plist::ArrayRef children = entry::children(*auEntry))
            forEachEntry(*children, path, visit);
        path.pop_back();
    }
}

}  // namespace

void TickBaseline::capture(const plist::Array* table)
{
    mEnabled.clear();
    if (table == nullptr)
        return;
    std::vector<EntryKey> path;
    forEachEntry(*table, path, [this](const plist::Dictionary& auEntry, const std::vector<EntryKey>&) {
        mEnabled.emplace(&auEntry, entry::enableState(auEntry));
    });
}

std::vector<Tick> TickBaseline::changes(const plist::Array* table) const
{
    std::vector<Tick> ticks;
    if (table == nullptr)
        return ticks;
    std::vector<EntryKey> path;
    forEachEntry(*table, path, [&](const plist::Dictionary& auEntry, const std::vector<EntryKey>& at) {
        const auto remembered = mEnabled.find(&auEntry);
        const bool enabled = entry::enableState(auEntry);
        // An entry that was not there at capture has no earlier state and gives no tick.
        if (remembered != mEnabled.end() && remembered->second != enabled)
            ticks.push_back(Tick{at, enabled});
    });
    return ticks;
}

std::vector<Tick> applyTicks(plist::Array& table, const std::vector<Tick>& ticks)
{
    // One index per array looked into, made when first needed.
    std::unordered_map<const plist::Array*, std::unique_ptr<EntryMatcher>> matchers;
    // An index stays right through the whole loop because only enable values are set, and these
    // are no part of an EntryKey.
    const auto matcherOf = [&matchers](const plist::Array& entries) -> const EntryMatcher& {
        auto& matcher = matchers[&entries];
        if (!matcher)
            matcher = std::make_unique<EntryMatcher>(entries);
        return *matcher;
    };
    std::vector<Tick> unmatched;
    for (const Tick& tick : ticks) {
        plist::DictionaryRef found;
        const plist::Array* entries = &table;
        for (const EntryKey& key : tick.path) {
            // A path that leads on below an entry without children counts as not found.
            found = entries != nullptr ? matcherOf(*entries).find(key) : nullptr;
            if (!found)
                break;
            const plist::ArrayRef children = entry::children(*found);
            // The plain pointer stays good after the local reference goes, since the found entry
            // still holds the array.
            entries = children.get();
        }
        // Found is the entry of the last key, or null once a key has failed, so a child whose
        // parent is gone is returned as unmatched and the parent is left alone.
        if (found && !tick.path.empty())
            found->set(entry::kEnable, plist::Value::boolean(tick.enabled));
        else
            unmatched.push_back(tick);
    }
    return unmatched;
}

}  // namespace cache
