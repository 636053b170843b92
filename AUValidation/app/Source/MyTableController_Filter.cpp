// SPDX-License-Identifier: MIT
// The filter over the table and the counts under it. Both only look: the entries, their order
// and every action stay as they are without them.

#include "CacheEntry.h"
#include "CacheTable.h"
#include "Columns.h"
#include "IsInstalled.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "ResultCode.h"

void MyTableController::filterTextChanged(Sender sender)
{
    const auto* field = dynamic_cast<const toolkit::TextField*>(sender);
    mRowFilter.setText(field != nullptr ? field->stringValue() : std::string());
    showFilteredRows();
}

void MyTableController::problemsOnlyChanged(Sender sender)
{
    const auto* toggle = dynamic_cast<const toolkit::Button*>(sender);
    mRowFilter.setProblemsOnly(toggle != nullptr && toggle->state());
    showFilteredRows();
}

// A parent shown for a child that matches is opened, so that the match is in sight.
void MyTableController::showFilteredRows()
{
    const std::uint64_t passesBefore = mFilterPasses;
    if (outlineView != nullptr) {
        outlineView->reloadData();
        if (mRowFilter.isActive())
            outlineView->expandAll();
    }
    // The view asked for the rows as it reloaded; the status line counts them. Without a view,
    // or one that has not asked yet, they are worked out now.
    if (mFilterPasses == passesBefore)
        applyRowFilter();
    // Filtering changes no entry: the counts of entries stand as the last refresh left them.
    refreshStatusLine(false);
}

// The rows as they are now: the texts they show, their installed state and what happened to
// their last validation.
void MyTableController::applyRowFilter()
{
    if (!mRowFilter.isActive())
        return;
    ++mFilterPasses;
    const plist::ArrayRef table = audioUnitTable();
    mInstalledStates.refresh();
    mRowFilter.apply(table.get(),
        {[this](const plist::Dictionary& auEntry) { return mInstalledStates.installed(auEntry); },
            [this](const plist::Dictionary& auEntry) { return runEndingOf(auEntry); },
            [this](const plist::Dictionary& auEntry) {
                return mScanChanges.updatedVersion(auEntry).has_value();
            },
            [this, &table](const plist::Dictionary& auEntry) {
                const history::Record* record = table ? mHistory.recordOf(*table, auEntry) : nullptr;
                return record != nullptr && record->switchedOff && !entry::enableState(auEntry);
            }});
}

void MyTableController::recountEntries()
{
    const plist::ArrayRef table = audioUnitTable();
    mCounts.recount(table.get());
    refreshStatusLine();
}

void MyTableController::refreshStatusLine(bool entriesChanged)
{
    if (statusLine == nullptr)
        return;
    // Runs ended by Stop or by the time-out count apart, not by their stored result, until the
    // utility quits.
    std::int64_t stopped = 0;
    std::int64_t timedOut = 0;
    StatusCounts shown = mCounts;
    mValidations.forEachEnding([&](const plist::Dictionary& auEntry, ValidationSession::Ending how) {
        if (interruptionKey(auEntry) == nullptr || !isInstalled(auEntry))
            return;
        const EntryStanding standing = standingOf(auEntry);
        shown.failed -= static_cast<int>(standing.failed);
        shown.crashed -= static_cast<int>(standing.crashed);
        ++(how == ValidationSession::Ending::TimedOut ? timedOut : stopped);
    });
    // One component is no "components"; the other counts read the same for any number.
    const char* key = mCounts.components == 1
        ? toolkit::localizableKey(
            "%1 component \u00b7 %2 on \u00b7 %3 failed \u00b7 %4 crashed \u00b7 %5 not installed")
        : toolkit::localizableKey(
            "%1 components \u00b7 %2 on \u00b7 %3 failed \u00b7 %4 crashed \u00b7 %5 not installed");
    std::string line = localizedFormat(key,
        {std::to_string(shown.components), std::to_string(shown.on), std::to_string(shown.failed),
            std::to_string(shown.crashed), std::to_string(shown.notInstalled)});
    if (stopped > 0)
        line
            += " \u00b7 " + localizedFormat(toolkit::localizableKey("%1 stopped"), {std::to_string(stopped)});
    if (timedOut > 0)
        line += " \u00b7 "
            + localizedFormat(toolkit::localizableKey("%1 timed out"), {std::to_string(timedOut)});
    // An entry's version changes with an edit only, after which the line is refreshed in full.
    if (entriesChanged || !mUpdatedCount)
        mUpdatedCount = mScanChanges.updatedCount();
    const std::size_t updated = *mUpdatedCount;
    if (updated > 0)
        line
            += " \u00b7 " + localizedFormat(toolkit::localizableKey("%1 updated"), {std::to_string(updated)});
    // The counts are of every component; while filtering, the line also says how many are shown.
    if (mRowFilter.isActive()) {
        const std::size_t shown = mRowFilter.shownCount();
        line += " \u00b7 ";
        line += shown == 0 ? toolkit::localizedString("No component matches the filter")
                           : localizedFormat(toolkit::localizableKey("%1 shown"), {std::to_string(shown)});
    }
    statusLine->setStringValue(line);
    refreshEmptyTableText();
}

void MyTableController::showStatusNote(const std::string& note)
{
    if (statusLine != nullptr)
        statusLine->setStringValue(note);
}

void MyTableController::outlineViewDidRefuseEditOfTableColumnByItem(
    toolkit::OutlineView&, toolkit::TableColumn& column, toolkit::Item item)
{
    if (column.identifier() != column::kRescan || item == nullptr)
        return;
    const plist::Dictionary& auEntry = entryOfItem(item);
    if (entry::isPlaceholder(auEntry) || isInstalled(auEntry))
        return;
    const std::string* name = entry::text(auEntry, entry::kAUName);
    showStatusNote(
        localizedFormat(toolkit::localizableKey("%1 is not installed: there is nothing to validate."),
            {name != nullptr ? *name : std::string()}));
}
