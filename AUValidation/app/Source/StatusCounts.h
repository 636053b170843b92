// SPDX-License-Identifier: MIT
#pragma once
// How many components the table holds and how they stand, for the status line under it.
// Every entry counts, shown or hidden by the filter, nested ones included.

#include <cstdint>

#include "PlistValue.h"

// One entry's part in the counts, as the table shows the entry now.
struct EntryStanding {
    bool on = false;  // its check box shows ticked
    bool failed = false;  // installed, the tool reported failure
    bool crashed = false;  // installed, the tool crashed (in a validation or the host's scan)
    bool notInstalled = false;
};

EntryStanding standingOf(const plist::Dictionary& auEntry);

class StatusCounts {
public:
    // Counts every entry of the table again.
    void recount(const plist::Array* table);
    // One entry changed: its old standing goes out and its new one comes in, so that an edit
    // costs no walk over the whole table.
    void replace(const EntryStanding& before, const EntryStanding& after);

    std::int64_t components = 0;
    std::int64_t on = 0;
    std::int64_t failed = 0;
    std::int64_t crashed = 0;
    std::int64_t notInstalled = 0;

private:
    void add(const EntryStanding& standing, int sign);
    void countArray(const plist::Array& elements);
};
