// SPDX-License-Identifier: MIT
#include "ChoicesRestore.h"

#include <algorithm>
#include <unordered_set>

#include "CacheEntry.h"
#include "EntryMatcher.h"

namespace {

// Every entry of the table, nested ones after their parent: a record holds them all alike.
void collectEntries(const plist::Array& elements, std::vector<plist::Value>& into)
{
    for (const plist::Value& element : elements.items()) {
        const plist::DictionaryRef auEntry = element.asDictionary();
        if (!auEntry)
            continue;
        into.push_back(element);
        if (const plist::ArrayRef children = entry::children(*auEntry))
            collectEntries(*children, into);
    }
}

}  // namespace

// The table is flattened first, so a nested entry can be matched just like a top-level one.
// Entries that match but are not on now are counted in switchedOff and land in neither list: of
// five recorded as off, with one missing from the table and two off already, unmatched gets one
// and toSwitchOff two.
ChoicesRestore planChoicesRestore(const choices::Snapshot& snapshot, const plist::Array* table)
{
    ChoicesRestore plan;
    std::vector<plist::Value> everyEntry;
    if (table != nullptr)
        collectEntries(*table, everyEntry);
    // Without a table this is built from an empty array, so nothing can match and each
    // switched-off record goes to unmatched.
    const cache::EntryMatcher matcher(*plist::Array::fromItems(std::move(everyEntry)));
    std::unordered_set<const plist::Dictionary*> planned;  // two records of one entry untick it once
    for (const plist::DictionaryRef& recorded : snapshot.entries) {
        if (!choices::wasSwitchedOff(*recorded))
            continue;
        // Counted before the lookup, so unmatched and repeated records are included.
        ++plan.switchedOff;
        plist::DictionaryRef match = matcher.find(cache::entryKeyOf(*recorded));
        if (!match)
            plan.unmatched.push_back(recorded);
        else if (entry::enableState(*match) && planned.insert(match.get()).second)
            plan.toSwitchOff.push_back(std::move(match));
    }
    return plan;
}

// The result points into snapshots, so the caller must keep that vector alive and unchanged while
// using it.
const choices::Snapshot* snapshotToOffer(const std::vector<choices::Snapshot>& snapshots, bool skipDismissed)
{
    const auto hasSwitchedOff = [](const choices::Snapshot& snapshot) {
        return std::any_of(snapshot.entries.begin(), snapshot.entries.end(),
            [](const plist::DictionaryRef& recorded) { return choices::wasSwitchedOff(*recorded); });
    };
    if (skipDismissed) {
        // Only the newest record speaks for the table that the host rebuilt last.
        if (snapshots.empty() || snapshots.back().dismissed || !hasSwitchedOff(snapshots.back()))
            return nullptr;
        return &snapshots.back();
    }
    // The records are oldest first, so searching in reverse finds the newest; dismissed ones count
    // here too.
    const auto found = std::find_if(snapshots.rbegin(), snapshots.rend(), hasSwitchedOff);
    return found == snapshots.rend() ? nullptr : &*found;
}
