// SPDX-License-Identifier: MIT
// The user's choices across a wipe: recorded before the table goes, offered again once the host
// has rebuilt it, and switched back only when the user clicks.

#include <cstdio>

#include "CacheEntry.h"
#include "CacheTable.h"
#include "ChoicesFile.h"
#include "ChoicesRestore.h"
#include "Columns.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"

std::optional<bundle::FileWriteError> MyTableController::recordChoices(std::string_view why)
{
    // A cache that could not be read has no choices to record; the last record stays.
    std::vector<plist::DictionaryRef> entries = choices::recordedEntries(audioUnitTable().get());
    if (entries.empty())
        return std::nullopt;
    auto failure
        = choices::recordSnapshot(std::move(entries), why, choices::now(), choices::choicesFilePath());
    if (failure)
        std::fprintf(stderr, "AUValidation: the choices were not recorded: %s: %s\n", failure->path.c_str(),
            failure->reason.c_str());
    return failure;
}

void MyTableController::hideChoicesLine()
{
    mOfferedChoices.reset();
    if (choicesNotice != nullptr)
        choicesNotice->setHidden(true);
    for (toolkit::Button* part : {switchOffAgainButton, dismissChoicesButton})
        if (part != nullptr)
            part->setHidden(true);
}

void MyTableController::offerChoices(bool atStartUp)
{
    const plist::ArrayRef table = audioUnitTable();
    if (atStartUp && (!table || table->size() == 0)) {
        hideChoicesLine();
        return;
    }
    const choices::ChoicesRead read = choices::readChoices(choices::choicesFilePath());
    const choices::Snapshot* snapshot = snapshotToOffer(read.snapshots, atStartUp);
    const ChoicesRestore plan
        = snapshot != nullptr ? planChoicesRestore(*snapshot, table.get()) : ChoicesRestore();
    if (atStartUp && plan.toSwitchOff.empty()) {
        hideChoicesLine();
        return;
    }
    std::string text;
    if (snapshot == nullptr)
        text = toolkit::localizedString("There are no earlier choices to restore.");
    else
        text = localizedFormat(toolkit::localizableKey("Kalto rescanned your components. Before, you "
                                                       "had switched off %1 of them."),
            {std::to_string(plan.switchedOff)});
    mOfferedChoices.reset();
    if (snapshot != nullptr)
        mOfferedChoices = *snapshot;
    if (choicesNotice != nullptr) {
        choicesNotice->setStringValue(text);
        choicesNotice->setHidden(false);
    }
    if (switchOffAgainButton != nullptr)
        switchOffAgainButton->setHidden(snapshot == nullptr);
    if (dismissChoicesButton != nullptr)
        dismissChoicesButton->setHidden(false);
}

void MyTableController::switchChoicesOffAgain(Sender)
{
    if (!mOfferedChoices)
        return;
    const ChoicesRestore plan = planChoicesRestore(*mOfferedChoices, audioUnitTable().get());
    hideChoicesLine();
    // Unticked as the user unticks a row: stored, counted, and nothing validated.
    if (outlineView != nullptr)
        if (toolkit::TableColumn* column = outlineView->tableColumnWithIdentifier(column::kEnabled))
            for (const plist::DictionaryRef& auEntry : plan.toSwitchOff)
                outlineViewSetObjectValueForTableColumnByItem(*outlineView, false, *column, auEntry.get());
    if (outlineView != nullptr)
        outlineView->setNeedsDisplay();
    if (plan.unmatched.empty())
        return;
    // Listed in a small window of their own: nothing was validated, so it is no log.
    toolkit::AlertSheet sheet;
    sheet.windowTitle = toolkit::localizedString("Components Not in the List");
    sheet.title
        = toolkit::localizedString("These components were switched off before but are not in the list now:");
    for (const plist::DictionaryRef& recorded : plan.unmatched) {
        const std::string* name = entry::text(*recorded, entry::kAUName);
        const std::string* maker = entry::text(*recorded, entry::kManuName);
        sheet.listedItems.push_back((name != nullptr ? *name : std::string()) + " ("
            + (maker != nullptr ? *maker : std::string()) + ")");
    }
    toolkit::beginAlertSheet(sheet, window);
}

void MyTableController::dismissChoices(Sender)
{
    const std::optional<choices::Snapshot> offered = mOfferedChoices;
    hideChoicesLine();
    // Kept for Restore Choices…; only its offer at start-up ends.
    if (offered)
        if (const auto failure = choices::dismissSnapshot(offered->time, choices::choicesFilePath()))
            std::fprintf(stderr, "AUValidation: %s: %s\n", failure->path.c_str(), failure->reason.c_str());
}

void MyTableController::restoreChoices(Sender)
{
    offerChoices(false);
}
