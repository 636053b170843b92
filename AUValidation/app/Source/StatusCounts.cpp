// SPDX-License-Identifier: MIT
#include "StatusCounts.h"

#include "CacheEntry.h"
#include "IsInstalled.h"
#include "ResultCode.h"

EntryStanding standingOf(const plist::Dictionary& auEntry)
{
    EntryStanding standing;
    const bool installed = isInstalled(auEntry);
    const std::int32_t code = entry::resultCode(auEntry);
    standing.notInstalled = !installed;
    standing.on = installed && entry::enableState(auEntry);
    // A null row stands for a component that is not installed as well as for a code that find does
    // not know. Either way failed and crashed stay false, so an old failure of a removed component
    // is not counted.
    const result::ResultCode* row = installed ? result::find(code) : nullptr;
    standing.failed = row != nullptr && row->kind == result::Kind::Failed;
    standing.crashed = row != nullptr
        && (row->kind == result::Kind::Crashed || row->kind == result::Kind::CrashedInHostScan);
    return standing;
}

// Each flag adds 0 or sign. The total in components is left alone, because an edit changes no
// number of entries.
void StatusCounts::add(const EntryStanding& standing, int sign)
{
    on += sign * static_cast<int>(standing.on);
    failed += sign * static_cast<int>(standing.failed);
    crashed += sign * static_cast<int>(standing.crashed);
    notInstalled += sign * static_cast<int>(standing.notInstalled);
}

// The old standing must be taken before the edit. An entry that was on and failed, and is now on
// only, leaves on unchanged and lowers failed by 1.
void StatusCounts::replace(const EntryStanding& before, const EntryStanding& after)
{
    add(before, -1);
    add(after, +1);
}

void StatusCounts::countArray(const plist::Array& elements)
{
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const plist::Dictionary& auEntry = entry::asEntry(elements.at(i));
        ++components;
        add(standingOf(auEntry), +1);
        if (const plist::ArrayRef children = entry::children(auEntry))
            countArray(*children);
    }
}

void StatusCounts::recount(const plist::Array* table)
{
    *this = StatusCounts();
    if (table != nullptr)
        countArray(*table);
}
