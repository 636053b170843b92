// SPDX-License-Identifier: MIT
// What changed since the host's scan, as the window shows it: the line above the table that
// counts the installed components the table does not list, the Updated tool tip and the
// Changed filter, followed while the window is open. What changed is worked out by ScanChanges.

#include "CacheEntry.h"
#include "CacheTable.h"
#include "InstalledComponent.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"

void MyTableController::noticeRegistryChanges()
{
    // Start-up's own count comes after the first paint; until then there is nothing to follow.
    if (!acceptsInput() || (mChangesPass != nullptr && mChangesPass->pending())
        || !mScanChanges.registryChanged())
        return;
    recountChanges();
    recountEntries();
    if (mRowFilter.isActive())
        showFilteredRows();
    else if (outlineView != nullptr)
        outlineView->setNeedsDisplay();
}

void MyTableController::recountChanges()
{
    mScanChanges.recount(audioUnitTable().get());
    if (notInListLine == nullptr)
        return;
    const std::vector<std::string>& notInList = mScanChanges.notInList();
    const char* key = notInList.size() == 1
        ? toolkit::localizableKey("%1 installed component is not in Kalto's list yet")
        : toolkit::localizableKey("%1 installed components are not in Kalto's list yet");
    notInListLine->setStringValue(localizedFormat(key, {std::to_string(notInList.size())}));
    std::string names;
    for (const std::string& name : notInList)
        names += (names.empty() ? "" : "\n") + name;
    notInListLine->setToolTip(names);
    notInListLine->setHidden(notInList.empty());
}

std::string MyTableController::updatedToolTip(const plist::Dictionary& auEntry) const
{
    const std::optional<std::int32_t> declared = mScanChanges.updatedVersion(auEntry);
    if (!declared)
        return {};
    return localizedFormat(toolkit::localizableKey("Installed version %1, scanned as %2"),
        {packedVersionText(*declared), versionText(entry::version(auEntry))});
}

void MyTableController::changedOnlyChanged(Sender sender)
{
    const auto* toggle = dynamic_cast<const toolkit::Button*>(sender);
    if (mChangesPass != nullptr && mChangesPass->pending())
        mChangesPass->runNow();
    mRowFilter.setChangedOnly(toggle != nullptr && toggle->state());
    // As the other filters: the status line and an empty table say what is shown.
    showFilteredRows();
}
