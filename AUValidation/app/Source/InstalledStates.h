// SPDX-License-Identifier: MIT
#pragma once
// Whether AU entries' components are installed, kept by component description for as long as
// the registry's registrations stay as they were when each answer was given, so that a sort or
// a filter pass over every entry asks the registry once per description at most, and not at
// all while nothing was registered or unregistered since. An answer is used again only while
// the registry's count of changes is the one it was given under, so it is always the answer
// isInstalled would give now.

#include <cstdint>
#include <unordered_map>

#include "ComponentDescription.h"
#include "PlistValue.h"

class InstalledStates {
public:
    // Looks at the registry as a lookup would (its folders, if due) and forgets every answer
    // given before a change. Call it before a pass over the entries.
    void refresh();

    // As isInstalled(entry), as of the last refresh or of a later change seen meanwhile.
    bool installed(const plist::Dictionary& entry);

private:
    struct Key {
        std::uint64_t codes = 0;  // type, subtype
        std::uint64_t more = 0;  // manufacturer, flags
        std::uint32_t mask = 0;
        bool operator==(const Key& other) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    static Key keyOf(const ComponentDescription& description);
    void forgetIfChangedSince(std::uint64_t changes);

    std::uint64_t mChanges = 0;
    bool mKnown = false;  // mChanges holds a count the registry gave
    std::unordered_map<Key, bool, KeyHash> mStates;
};
