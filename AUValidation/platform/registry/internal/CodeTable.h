// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: registrations in order, found by their type, subtype and manufacturer.
// Each distinct set of codes has one slot in an open-addressing table and its registrations lie
// together in order, so building is linear and a lookup costs one probe plus the registrations
// of those codes, however many bundles declare the same codes.

#include <cstdint>
#include <vector>

#include "ComponentDescription.h"

namespace registry {

// Flags match when ((registered ^ looking.flags) & looking.mask) == 0.
inline bool flagsMatch(std::uint32_t registered, const ComponentDescription& looking)
{
    return ((registered ^ looking.componentFlags) & looking.componentFlagsMask) == 0;
}

// A 0 type, subtype or manufacturer looked for matches any.
bool descriptionMatches(const ComponentDescription& registered, const ComponentDescription& looking);

// Type, subtype and manufacturer all given.
bool isExactDescription(const ComponentDescription& looking);

// One registration's codes and flags are the other's (a registered description's mask is 0).
bool sameCodesAndFlags(const ComponentDescription& a, const ComponentDescription& b);

// A well-mixed hash of a registration's type, subtype and manufacturer.
std::size_t codesHash(OSType type, OSType subType, OSType manufacturer);

// The smallest power of two, at least 16, that is at least twice count: the size of an
// open-addressing table that holds count keys.
std::size_t tableSizeFor(std::size_t count);

class CodeTable {
public:
    struct Entry {
        std::uint32_t flags = 0;
        std::uint32_t position = 0;  // in the order the entries were added
        std::uint64_t value = 0;  // the caller's
    };

    // Entries are added in order, then the table is built once.
    void reserve(std::size_t count);
    void add(OSType type, OSType subType, OSType manufacturer, std::uint32_t flags, std::uint64_t value);
    void build();
    void clear();
    std::size_t size() const { return mEntries.size(); }

    // The first entry at or after position from with the looked-for codes whose flags match;
    // null when there is none.
    const Entry* find(const ComponentDescription& looking, std::uint32_t from = 0) const;

    // Every entry with the looked-for codes, whatever their flags, in order.
    struct Range {
        const Entry* first = nullptr;
        const Entry* last = nullptr;
    };
    Range entriesOf(const ComponentDescription& looking) const;

private:
    struct Group {
        OSType type = 0;
        OSType subType = 0;
        OSType manufacturer = 0;
        std::uint32_t begin = 0;  // in mEntries
        std::uint32_t end = 0;
    };
    struct Pending {
        OSType type = 0;
        OSType subType = 0;
        OSType manufacturer = 0;
        Entry entry;
    };
    std::uint32_t groupSlot(OSType type, OSType subType, OSType manufacturer) const;

    std::vector<Pending> mPending;
    std::vector<Group> mGroups;
    std::vector<std::uint32_t> mSlots;  // group + 1; 0 is empty
    std::vector<Entry> mEntries;  // grouped by codes, each group in order
};

}  // namespace registry
