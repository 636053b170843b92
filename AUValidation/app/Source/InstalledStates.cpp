// SPDX-License-Identifier: MIT
#include "InstalledStates.h"

#include <optional>

#include "CacheEntry.h"
#include "Components.h"
#include "Registry.h"

// Remembers per component description whether the registry finds a component, and drops those
// answers when the registry's change count moves. A lookup builds a key from the five description
// fields, tries the map, and otherwise asks the registry and stores the answer under the current
// count. Call refresh before a pass, since a remembered answer is returned without reading the
// count again.
InstalledStates::Key InstalledStates::keyOf(const ComponentDescription& description)
{
    return {(static_cast<std::uint64_t>(description.componentType) << 32) | description.componentSubType,
        (static_cast<std::uint64_t>(description.componentManufacturer) << 32) | description.componentFlags,
        description.componentFlagsMask};
}

std::size_t InstalledStates::KeyHash::operator()(const Key& key) const
{
    // The mixing only spreads keys over buckets; a collision costs time, not correctness, as Key's
    // equality compares all fields.
    std::uint64_t h = key.codes * 0x9E3779B97F4A7C15ull;
    h ^= (key.more + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2)) * 0xC2B2AE3D27D4EB4Full;
    h ^= key.mask + (h >> 29);
    return static_cast<std::size_t>(h ^ (h >> 32));
}

void InstalledStates::forgetIfChangedSince(std::uint64_t changes)
{
    // mKnown tells a first real count of 0 from the initial 0 of mChanges.
    if (mKnown && changes == mChanges)
        return;
    mStates.clear();
    mChanges = changes;
    mKnown = true;
}

void InstalledStates::refresh()
{
    forgetIfChangedSince(registry::registrationChanges());
}

bool InstalledStates::installed(const plist::Dictionary& entry)
{
    std::optional<ComponentDescription> looking = entry::componentDescription(entry);
    if (!looking)
        return false;
    // Taken before the lookup, which gets a non-const pointer to looking.
    const Key key = keyOf(*looking);
    if (mKnown) {
        const auto known = mStates.find(key);
        if (known != mStates.end())
            return known->second;
    }
    // The answer is kept only when no change came between the counts read around it: it was
    // then given under that count. A lookup may itself read the folders or a bundle.
    const std::uint64_t before = registry::registrationChanges(false);
    const bool answer = FindNextComponent(nullptr, &*looking) != nullptr;
    const std::uint64_t after = registry::registrationChanges(false);
    // Clearing must come before storing, or the new answer would go too. With counts 7 before and
    // 8 after, the map is emptied, 8 is kept, and the answer is returned without being stored.
    forgetIfChangedSince(after);
    if (before == after)
        mStates.emplace(key, answer);
    return answer;
}
