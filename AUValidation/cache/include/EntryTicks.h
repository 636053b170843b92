// SPDX-License-Identifier: MIT
#pragma once
// The user's ticks since the table was last loaded or saved, and carrying them onto another
// copy of the table (the cache as the host rewrote it while the window was open).

#include <unordered_map>
#include <vector>

#include "EntryMatcher.h"
#include "PlistValue.h"

namespace cache {

struct Tick {
    std::vector<EntryKey> path;  // the keys of the entries it lies under, then its own
    bool enabled = true;
};

class TickBaseline {
public:
    // Remembers the enable state of every entry of the table, child entries too.
    void capture(const plist::Array* table);
    // The entries whose enable state is no longer the one remembered, in table order.
    std::vector<Tick> changes(const plist::Array* table) const;

private:
    // Only looked up by the address of an entry of the live table, never followed.
    std::unordered_map<const plist::Dictionary*, bool> mEnabled;
};

// Stores each tick's state under Enable of the entry its path finds; the ticks that found none.
std::vector<Tick> applyTicks(plist::Array& table, const std::vector<Tick>& ticks);

}  // namespace cache
