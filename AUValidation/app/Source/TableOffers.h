// SPDX-License-Identifier: MIT
#pragma once
// The offers on the line above the table: the choices recorded before the last wipe, once the
// host has rebuilt the table, and the list the last wipe cleared, while no table has come back.
// It keeps what is offered and does the files' side (the records, the kept pairs); the
// controller shows the line and unticks. Every wipe asks keepBeforeWipe first, so that it can
// be undone.

#include <optional>
#include <string>
#include <string_view>

#include "ChoicesFile.h"
#include "ChoicesRestore.h"
#include "FileWriteError.h"
#include "OwnFileStore.h"
#include "PlistValue.h"

class TableOffers {
public:
    // The current user's folder of the utility, "~" expanded at each use.
    TableOffers() = default;
    // Another folder in its place (a test's).
    explicit TableOffers(std::string folder) : mFolder(std::move(folder)) { }

    struct ChoicesLine {
        bool shown = false;
        std::string text;
        bool offersSwitchOff = false;  // Switch Off Again: there is a record to apply
    };
    // The choices' line over table. At start-up only the newest record, when it is unanswered
    // and entries it had switched off are on again, over a table with entries; asked for
    // (Restore Choices…), the newest record with a switched-off entry, or a line saying there
    // is none.
    ChoicesLine offerChoices(const plist::Array* table, bool atStartUp);
    // The table the offer was for is gone.
    void withdrawChoices() { mOffered.reset(); }
    // What Switch Off Again does to table; the offer ends. None when nothing is offered.
    std::optional<ChoicesRestore> acceptChoices(const plist::Array* table);
    // Dismiss: the offer ends; its record stays for Restore Choices…, no longer offered at
    // start-up.
    void dismissChoices();

    // Before a wipe of table: keeps the pair the wipe replaces and records the choices, for
    // why. Nothing to keep for a table without entries. The reason the pair could not be kept
    // when the choices could not be recorded either: then nothing may be wiped.
    std::optional<bundle::FileWriteError> keepBeforeWipe(const plist::Array* table, std::string_view why,
        const std::string& cachePath, const std::string& checksumPath) const;
    // Whether the line offers the cleared list: the window has no entries, a list was kept, and
    // the pair is not being left as found.
    bool offersClearedList(const plist::Array* table, bool leftAsFound) const;
    // The newest kept list; none when there is none.
    plist::DictionaryRef clearedList() const;

private:
    OwnFileStore store() const;
    std::string choicesPath() const;

    std::optional<std::string> mFolder;
    std::optional<choices::Snapshot> mOffered;
};
