// SPDX-License-Identifier: MIT
// The tree table's read side: the tree of entries, each cell's value and enabled state.

#include "CacheEntry.h"
#include "CacheTable.h"
#include "Columns.h"
#include "InstalledComponent.h"
#include "IsInstalled.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "ResultCode.h"
#include "RowTexts.h"

// While the user filters the table, its rows are the filter's shown entries; otherwise the
// cache's own arrays.
toolkit::Item MyTableController::outlineViewChildOfItem(
    toolkit::OutlineView&, std::int32_t index, toolkit::Item item)
{
    // The view walks whichever tree is active, so this method, the expandable test and the child
    // count all branch on the filter in the same way. If one of them read the other tree, the
    // indexes asked for here would no longer fit the count given.
    if (mRowFilter.isActive()) {
        const std::vector<toolkit::Item>& shown = mRowFilter.shownChildren(item);
        return static_cast<std::uint32_t>(index) < shown.size() ? shown[static_cast<std::uint32_t>(index)]
                                                                : nullptr;
    }
    const plist::Array* elements = childArrayPointerOf(item);
    // The cast lets one comparison reject both ends: an index of -1 becomes 4294967295, which is
    // past the end of the array, so the row is null.
    if (elements == nullptr || static_cast<std::uint32_t>(index) >= elements->size())
        return nullptr;
    return itemOf(elements->at(static_cast<std::uint32_t>(index)));
}

// Reads the filter's shown rows without working them out again, so under a filter it depends on
// the top-level count having been asked for first.
bool MyTableController::outlineViewIsItemExpandable(toolkit::OutlineView&, toolkit::Item item)
{
    if (mRowFilter.isActive())
        return !mRowFilter.shownChildren(item).empty();
    const plist::Array* elements = childArrayPointerOf(item);
    return elements != nullptr && elements->size() > 0;
}

std::int32_t MyTableController::outlineViewNumberOfChildrenOfItem(toolkit::OutlineView&, toolkit::Item item)
{
    if (mRowFilter.isActive()) {
        // The view asks for the top level's count first after every reload: the shown rows are
        // worked out then, once, for the entries as they stand.
        if (item == nullptr)
            applyRowFilter();
        return static_cast<std::int32_t>(mRowFilter.shownChildren(item).size());
    }
    const plist::Array* elements = childArrayPointerOf(item);
    return elements != nullptr ? static_cast<std::int32_t>(elements->size()) : 0;
}

std::string MyTableController::numberToValidationResult(std::int32_t code)
{
    std::string label;
    label.reserve(128);
    label += resultLabel(code);
    return label;
}

// Joins two sources: how the session saw the run end, and the result code stored in the entry.
// With no recorded ending the code is not consulted, and an ending other than TimedOut is passed
// on as Stopped.
RunEnding MyTableController::runEndingOf(const plist::Dictionary& auEntry) const
{
    const std::optional<ValidationSession::Ending> ending = mValidations.ending(auEntry);
    if (!ending)
        return RunEnding::None;
    return shownEnding(entry::resultCode(auEntry),
        *ending == ValidationSession::Ending::TimedOut ? RunEnding::TimedOut : RunEnding::Stopped);
}

// Null means there is no interruption to name, so callers must test the key before using it.
const char* MyTableController::interruptionKey(const plist::Dictionary& auEntry) const
{
    const RunEnding ending = runEndingOf(auEntry);
    return ending != RunEnding::None ? endingKey(ending) : nullptr;
}

RowStanding MyTableController::rowStandingOf(const plist::Dictionary& auEntry) const
{
    return {isInstalled(auEntry), runEndingOf(auEntry)};
}

// Does two jobs per call: it sets the enabled state of the column's cell, then returns the value.
// The cell is reached through the column and not the row, so every branch sets the state
// explicitly; otherwise a row could show the state left by the one before. An installed entry with
// a problem result, for example, keeps its kEnabled and kRescan cells live while its other cells
// are disabled.
toolkit::ObjectValue MyTableController::outlineViewObjectValueForTableColumnByItem(
    toolkit::OutlineView&, toolkit::TableColumn& column, toolkit::Item item)
{
    const plist::Dictionary& auEntry = entryOfItem(item);
    const bool installed = isInstalled(auEntry);
    const std::int32_t code = entry::resultCode(auEntry);
    const std::string& identifier = column.identifier();

    // A row for an element that is no entry at all takes no input in any cell.
    if (entry::isPlaceholder(auEntry))
        column.dataCell().setEnabled(false);
    else if (identifier == column::kEnabled)
        column.dataCell().setEnabled(true);
    else if (identifier == column::kRescan)
        column.dataCell().setEnabled(installed);
    else
        column.dataCell().setEnabled(installed && !result::isProblem(code));

    // The texts as every other place shows the row; an ended run reads as what it was.
    if (identifier == column::kName)
        return rowText(auEntry, RowField::Name, {installed});
    if (identifier == column::kManufacturer)
        return rowText(auEntry, RowField::Maker, {installed});
    if (identifier == column::kVersion)
        return rowText(auEntry, RowField::Version, {installed});
    if (identifier == column::kValidation)
        return rowText(auEntry, RowField::Result, {installed, runEndingOf(auEntry)});
    // A component that is not installed reads as off even when its entry is stored as on; the
    // entry itself is left unchanged.
    return installed && entry::enableState(auEntry);
}

toolkit::StatusImage MyTableController::outlineViewImageForTableColumnByItem(
    toolkit::OutlineView&, toolkit::TableColumn& column, toolkit::Item item)
{
    const plist::Dictionary& auEntry = entryOfItem(item);
    // A placeholder in the version column fails this test and gets None from the next one.
    if (column.identifier() == column::kVersion && !entry::isPlaceholder(auEntry))
        return mScanChanges.updatedVersion(auEntry) ? toolkit::StatusImage::Updated
                                                    : toolkit::StatusImage::None;
    if (column.identifier() != column::kValidation || entry::isPlaceholder(auEntry))
        return toolkit::StatusImage::None;
    // Tested before the result code, so a pass stored for a component that is no longer installed
    // is not shown as Passed.
    if (!isInstalled(auEntry))
        return toolkit::StatusImage::Unavailable;
    const result::ResultCode* row = result::find(entry::resultCode(auEntry));
    // A code with no entry in the result table gets no image.
    if (row == nullptr)
        return toolkit::StatusImage::None;
    // Warned shares the Passed image, so only the text can tell the two apart. The return after
    // the switch covers a kind that matches no case.
    switch (row->kind) {
    case result::Kind::Passed:
    case result::Kind::Warned:
        return toolkit::StatusImage::Passed;
    case result::Kind::NotValidated:
        return toolkit::StatusImage::Unknown;
    case result::Kind::Failed:
        return toolkit::StatusImage::Failed;
    case result::Kind::Crashed:
        return toolkit::StatusImage::Warning;
    case result::Kind::CrashedInHostScan:
        return toolkit::StatusImage::Stopped;
    }
    return toolkit::StatusImage::None;
}
