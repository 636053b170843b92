// SPDX-License-Identifier: MIT
// The tree table's read side: the tree of entries, each cell's value and enabled state.

#include <cstdio>

#include "CacheEntry.h"
#include "CacheTable.h"
#include "Columns.h"
#include "InstalledComponent.h"
#include "IsInstalled.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "ResultCode.h"

// While the user filters the table, its rows are the filter's shown entries; otherwise the
// cache's own arrays.
toolkit::Item MyTableController::outlineViewChildOfItem(
    toolkit::OutlineView&, std::int32_t index, toolkit::Item item)
{
    if (mRowFilter.isActive()) {
        const std::vector<toolkit::Item>& shown = mRowFilter.shownChildren(item);
        return static_cast<std::uint32_t>(index) < shown.size() ? shown[static_cast<std::uint32_t>(index)]
                                                                : nullptr;
    }
    const plist::Array* elements = childArrayPointerOf(item);
    if (elements == nullptr || static_cast<std::uint32_t>(index) >= elements->size())
        return nullptr;
    return itemOf(elements->at(static_cast<std::uint32_t>(index)));
}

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
    const result::ResultCode* row = result::find(code);
    const char* key = row != nullptr ? row->labelKey : "";
    std::string label;
    label.reserve(128);
    label += toolkit::localizedString(key);
    return label;
}

const char* MyTableController::interruptionKey(const plist::Dictionary& auEntry) const
{
    const auto found = mInterrupted.find(&auEntry);
    if (found == mInterrupted.end() || entry::resultCode(auEntry) != result::kCrashed)
        return nullptr;
    return found->second == Interruption::TimedOut ? toolkit::localizableKey("Timed out")
                                                   : toolkit::localizableKey("Stopped");
}

// A code that no label names is shown with its number rather than as an empty cell, so that a
// host newer than this utility still says that it wrote something.
std::string MyTableController::resultText(std::int32_t code)
{
    if (result::find(code) != nullptr)
        return numberToValidationResult(code);
    return localizedFormat(toolkit::localizableKey("Unknown result (%1)"), {std::to_string(code)});
}

std::string MyTableController::versionText(const plist::Dictionary& auEntry)
{
    const auto packed = entry::version(auEntry);
    if (!packed || *packed == 0)
        return toolkit::localizedString("Not Available");
    return packedVersionText(*packed);
}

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

    const auto textOf = [&auEntry](const char* key) {
        const std::string* value = entry::text(auEntry, key);
        return value != nullptr ? *value : std::string();
    };
    if (identifier == column::kName)
        return textOf(entry::kAUName);
    if (identifier == column::kManufacturer)
        return textOf(entry::kManuName);
    if (identifier == column::kVersion)
        return versionText(auEntry);
    if (identifier == column::kValidation) {
        if (!installed)
            return toolkit::localizedString("NotInstalled");
        // Until the utility quits, an ended run reads as what it was, not as a crash.
        if (const char* interrupted = interruptionKey(auEntry))
            return toolkit::localizedString(interrupted);
        return resultText(code);
    }
    return installed && entry::enableState(auEntry);
}

toolkit::StatusImage MyTableController::outlineViewImageForTableColumnByItem(
    toolkit::OutlineView&, toolkit::TableColumn& column, toolkit::Item item)
{
    const plist::Dictionary& auEntry = entryOfItem(item);
    if (column.identifier() == column::kVersion && !entry::isPlaceholder(auEntry))
        return updatedVersion(auEntry) ? toolkit::StatusImage::Updated : toolkit::StatusImage::None;
    if (column.identifier() != column::kValidation || entry::isPlaceholder(auEntry))
        return toolkit::StatusImage::None;
    if (!isInstalled(auEntry))
        return toolkit::StatusImage::Unavailable;
    const result::ResultCode* row = result::find(entry::resultCode(auEntry));
    if (row == nullptr)
        return toolkit::StatusImage::None;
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
