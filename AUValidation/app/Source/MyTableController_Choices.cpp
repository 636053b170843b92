// SPDX-License-Identifier: MIT
// The line above the table and its offers (TableOffers): the user's choices across a wipe,
// offered once the host has rebuilt the table and switched back only when the user clicks, and
// the list the last wipe cleared. Here they are only shown and dispatched.

#include "CacheEntry.h"
#include "CacheTable.h"
#include "Columns.h"
#include "Globals.h"
#include "MyTableController.h"

void MyTableController::showChoicesLine(const TableOffers::ChoicesLine& line)
{
    if (choicesNotice != nullptr) {
        choicesNotice->setStringValue(line.text);
        choicesNotice->setHidden(!line.shown);
    }
    if (switchOffAgainButton != nullptr)
        switchOffAgainButton->setHidden(!line.offersSwitchOff);
    if (dismissChoicesButton != nullptr)
        dismissChoicesButton->setHidden(!line.shown);
}

void MyTableController::hideChoicesLine()
{
    mOffers.withdrawChoices();
    showChoicesLine({});
}

void MyTableController::offerChoices(bool atStartUp)
{
    showChoicesLine(mOffers.offerChoices(audioUnitTable().get(), atStartUp));
}

void MyTableController::switchChoicesOffAgain(Sender)
{
    const std::optional<ChoicesRestore> plan = mOffers.acceptChoices(audioUnitTable().get());
    if (!plan)
        return;
    showChoicesLine({});
    // Unticked as the user unticks a row: stored, counted, and nothing validated.
    if (outlineView != nullptr)
        if (toolkit::TableColumn* column = outlineView->tableColumnWithIdentifier(column::kEnabled))
            for (const plist::DictionaryRef& auEntry : plan->toSwitchOff)
                outlineViewSetObjectValueForTableColumnByItem(*outlineView, false, *column, auEntry.get());
    if (outlineView != nullptr)
        outlineView->setNeedsDisplay();
    if (plan->unmatched.empty())
        return;
    // Listed in a small window of their own: nothing was validated, so it is no log.
    toolkit::AlertSheet sheet;
    sheet.windowTitle = toolkit::localizedString("Components Not in the List");
    sheet.title
        = toolkit::localizedString("These components were switched off before but are not in the list now:");
    for (const plist::DictionaryRef& recorded : plan->unmatched) {
        const std::string* name = entry::text(*recorded, entry::kAUName);
        const std::string* maker = entry::text(*recorded, entry::kManuName);
        sheet.listedItems.push_back((name != nullptr ? *name : std::string()) + " ("
            + (maker != nullptr ? *maker : std::string()) + ")");
    }
    toolkit::beginAlertSheet(sheet, window);
}

void MyTableController::dismissChoices(Sender)
{
    // Kept for Restore Choices…; only its offer at start-up ends.
    mOffers.dismissChoices();
    showChoicesLine({});
}

void MyTableController::restoreChoices(Sender)
{
    offerChoices(false);
}

void MyTableController::offerClearedList()
{
    if (putClearedListBackButton != nullptr)
        putClearedListBackButton->setHidden(
            !mOffers.offersClearedList(audioUnitTable().get(), mCacheSession.leftAsFound()));
}

void MyTableController::putClearedListBack(Sender)
{
    plist::DictionaryRef list = mOffers.clearedList();
    if (!list)
        return;
    xmlData = std::move(list);
    mValidations.forget();  // their entries are gone
    mSortKeys = {};
    prepareLoadedTable();
    recountChanges();
    recountEntries();
    if (outlineView != nullptr)
        outlineView->reloadData();
    if (startupNotice != nullptr)
        startupNotice->setHidden(true);
    if (putClearedListBackButton != nullptr)
        putClearedListBackButton->setHidden(true);
    // Saved at once over the cleared pair, with a checksum of its own: the user vouches for it.
    settingsChanged = true;
    saveCache(SaveReport::Alert, [this](SaveOutcome outcome) {
        if (outcome == SaveOutcome::Saved)
            mCacheSession.captureTicks(audioUnitTable().get());
    });
}
