// SPDX-License-Identifier: MIT
#pragma once
// What changed since the host's scan: entries whose bundle now declares another version than
// the host recorded ("Updated"), and the installed components that the table does not list.
// Worked out in one walk over the registry when the table is counted, and asked of at every
// redraw; it knows neither the window nor the cache file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Components.h"
#include "PlistValue.h"

class ScanChanges {
public:
    // Compares every entry of table (children included) with the components registered now.
    // Without a table nothing has changed.
    void recount(const plist::Array* table);
    // Whether the registrations differ from those of the last count: a bundle added, removed or
    // read again (which registers it anew) since. Cheap enough for a timer.
    bool registryChanged() const;

    // The version the entry's bundle declares, when it is not the one the entry records; none
    // once the entry records it (a revalidation stores the declared version).
    std::optional<std::int32_t> updatedVersion(const plist::Dictionary& auEntry) const;
    std::size_t updatedCount() const;
    // The names of the installed components that no entry describes, as the registry gives
    // them, but for the host's own component, which the host keeps out of the list.
    const std::vector<std::string>& notInList() const { return mNotInList; }

private:
    // Declared versions of the entries whose bundle declared another version at the last count.
    std::unordered_map<const plist::Dictionary*, std::int32_t> mDeclaredVersions;
    std::vector<std::string> mNotInList;
    std::vector<Component> mRegistrySeen;  // the registrations as last counted
};
