// SPDX-License-Identifier: MIT
#pragma once
// Components held off for a problem, and which of them changed since: a component switched
// off because it failed is offered for validation again once its maker shipped something new,
// instead of staying off for good. Nothing here switches anything on.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ComponentHistory.h"
#include "PlistValue.h"

namespace history {

// What a component's bundle is now.
struct BundleNow {
    std::optional<std::int32_t> declaredVersion;
    std::string filesStamp;
};

// The bundle of the entry's component as registered now; nothing when it is not registered.
std::optional<BundleNow> bundleNowOf(const plist::Dictionary& auEntry);

// Another declared version or other files than when it was switched off. A record without a
// stamp (none could be taken then) compares by version only.
bool changedSince(const SwitchedOff& off, const BundleNow& now);

// The history's view of one table: each entry's key, and whether its code is shared there.
class TableMatches {
public:
    explicit TableMatches(const plist::Array& table);
    Match of(const plist::Dictionary& auEntry) const;

private:
    std::unordered_map<std::string, std::size_t> mDescriptionCounts;
};

// The entries of table (children included) that are switched off, held off for a problem by
// the history, and whose bundle changed since, in table order.
std::vector<plist::DictionaryRef> changedWhileSwitchedOff(const plist::Array& table,
    const ComponentHistory& history,
    const std::function<std::optional<BundleNow>(const plist::Dictionary&)>& bundleNow);

}  // namespace history
