// SPDX-License-Identifier: MIT
#include "CodeTable.h"

#include <algorithm>

namespace registry {

// A componentFlagsMask of 0 lets any registered flags match.
bool descriptionMatches(const ComponentDescription& registered, const ComponentDescription& looking)
{
    return (looking.componentType == 0 || looking.componentType == registered.componentType)
        && (looking.componentSubType == 0 || looking.componentSubType == registered.componentSubType)
        && (looking.componentManufacturer == 0
            || looking.componentManufacturer == registered.componentManufacturer)
        && flagsMatch(registered.componentFlags, looking);
}

bool isExactDescription(const ComponentDescription& looking)
{
    return looking.componentType != 0 && looking.componentSubType != 0 && looking.componentManufacturer != 0;
}

bool sameCodesAndFlags(const ComponentDescription& a, const ComponentDescription& b)
{
    return a.componentType == b.componentType && a.componentSubType == b.componentSubType
        && a.componentManufacturer == b.componentManufacturer && a.componentFlags == b.componentFlags;
}

std::size_t codesHash(OSType type, OSType subType, OSType manufacturer)
{
    std::uint64_t h = type * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) + subType * 0xBF58476D1CE4E5B9ull;
    h ^= (h >> 31) + manufacturer * 0x94D049BB133111EBull;
    // groupSlot uses the low bits of the hash, so the high half is folded into them.
    return static_cast<std::size_t>(h ^ (h >> 32));
}

std::size_t tableSizeFor(std::size_t count)
{
    // A count of 8 gives 16 and 9 gives 32. The table is thus at most half full, and a probe for
    // absent codes always meets an empty slot.
    std::size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    return size;
}

void CodeTable::reserve(std::size_t count)
{
    mPending.reserve(count);
}

void CodeTable::add(
    OSType type, OSType subType, OSType manufacturer, std::uint32_t flags, std::uint64_t value)
{
    mPending.push_back(
        {type, subType, manufacturer, {flags, static_cast<std::uint32_t>(mPending.size()), value}});
}

std::uint32_t CodeTable::groupSlot(OSType type, OSType subType, OSType manufacturer) const
{
    // The size is a power of two, so the mask replaces a modulo and wraps the probe at the end.
    // The table must not be empty.
    const std::size_t mask = mSlots.size() - 1;
    std::size_t at = codesHash(type, subType, manufacturer) & mask;
    while (mSlots[at] != 0) {
        const Group& group = mGroups[mSlots[at] - 1];
        if (group.type == type && group.subType == subType && group.manufacturer == manufacturer)
            break;
        at = (at + 1) & mask;
    }
    // Either the slot of these codes or the empty slot where they belong; the caller tells them
    // apart by a value of 0.
    return static_cast<std::uint32_t>(at);
}

void CodeTable::build()
{
    mGroups.clear();
    mSlots.assign(tableSizeFor(mPending.size()), 0);
    // Each entry's group, counted; then the entries placed group by group, in order.
    std::vector<std::uint32_t> groupOf(mPending.size());
    for (std::size_t i = 0; i < mPending.size(); ++i) {
        const Pending& p = mPending[i];
        const std::uint32_t at = groupSlot(p.type, p.subType, p.manufacturer);
        if (mSlots[at] == 0) {
            mGroups.push_back({p.type, p.subType, p.manufacturer, 0, 0});
            mSlots[at] = static_cast<std::uint32_t>(mGroups.size());
        }
        groupOf[i] = mSlots[at] - 1;
        // For now end holds the group's count.
        ++mGroups[groupOf[i]].end;
    }
    // Counts become ranges: groups of 2, 3 and 1 entries begin at 0, 2 and 5, and their ends reach
    // 2, 5 and 6 once filled.
    std::uint32_t begin = 0;
    for (Group& group : mGroups) {
        const std::uint32_t count = group.end;
        group.begin = begin;
        group.end = begin;  // advanced as the entries are placed
        begin += count;
    }
    mEntries.assign(mPending.size(), Entry{});
    // Placing in the order of adding keeps positions ascending within each group, which the binary
    // search in find relies on.
    for (std::size_t i = 0; i < mPending.size(); ++i)
        mEntries[mGroups[groupOf[i]].end++] = mPending[i].entry;
    mPending.clear();
    mPending.shrink_to_fit();
}

void CodeTable::clear()
{
    mPending.clear();
    mGroups.clear();
    mSlots.clear();
    mEntries.clear();
}

CodeTable::Range CodeTable::entriesOf(const ComponentDescription& looking) const
{
    if (mSlots.empty())
        return {};
    const std::uint32_t at
        = groupSlot(looking.componentType, looking.componentSubType, looking.componentManufacturer);
    if (mSlots[at] == 0)
        return {};
    const Group& group = mGroups[mSlots[at] - 1];
    return {mEntries.data() + group.begin, mEntries.data() + group.end};
}

const CodeTable::Entry* CodeTable::find(const ComponentDescription& looking, std::uint32_t from) const
{
    Range range = entriesOf(looking);
    range.first = std::lower_bound(range.first, range.last, from,
        [](const Entry& entry, std::uint32_t position) { return entry.position < position; });
    for (; range.first != range.last; ++range.first) {
        if (flagsMatch(range.first->flags, looking))
            return range.first;
    }
    return nullptr;
}

}  // namespace registry
