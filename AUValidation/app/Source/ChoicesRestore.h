// SPDX-License-Identifier: MIT
#pragma once
// What switching the recorded choices back on a table would do: which entries of the table
// the user had switched off before and are on now, and which of the switched-off ones the
// table no longer has. It only looks; the controller unticks.

#include <cstddef>
#include <vector>

#include "ChoicesFile.h"
#include "PlistValue.h"

struct ChoicesRestore {
    std::size_t switchedOff = 0;  // entries the record holds as off
    std::vector<plist::DictionaryRef> toSwitchOff;  // their entries in the table that are on now
    std::vector<plist::DictionaryRef> unmatched;  // recorded off entries the table has no entry for
};

ChoicesRestore planChoicesRestore(const choices::Snapshot& snapshot, const plist::Array* table);

// The newest record that holds a switched-off entry; with skipDismissed, the newest of all
// when it is not dismissed. Null when there is none.
const choices::Snapshot* snapshotToOffer(const std::vector<choices::Snapshot>& snapshots, bool skipDismissed);
