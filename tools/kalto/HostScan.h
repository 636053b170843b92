// SPDX-License-Identifier: MIT
#pragma once
// What the stand-in host does at start: when the component cache has no table (the utility
// wiped it, or there is no cache yet), it scans every registered component, validates each
// with the built-in tool and writes the cache and its checksum anew.

#include <optional>
#include <string>

#include "CacheStore.h"
#include "ComponentDescription.h"
#include "PlistValue.h"

namespace kalto {

// Validates one component with the tool at tesmoPath; the result code as the cache stores it.
int validateWithTool(const std::string& tesmoPath, const ComponentDescription& description);

// A fresh table of AU entries for every registered component.
plist::ArrayRef scanComponents(const std::string& tesmoPath);

struct RescanOutcome {
    bool rescanned = false;  // the cache had no table (false: it was left alone)
    int scanned = 0;  // entries in the new table
    std::optional<cache::SaveFailure> failure;  // the new cache or its checksum was not written
};

// Loads the cache, rebuilds its table when it has none, and saves.
RescanOutcome rescanIfWiped(const std::string& tesmoPath);

}  // namespace kalto
