// Validating every selected component in turn under one wait window, and showing all their
// reports one after the other.

#include <cstring>

#include "CacheEntry.h"
#include "CacheTable.h"
#include "Globals.h"
#include "IsInstalled.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "StatusCounts.h"

namespace {

std::string nameOf(const plist::Dictionary& auEntry)
{
    const std::string* name = entry::text(auEntry, entry::kAUName);
    return name != nullptr ? *name : std::string();
}

}  // namespace

void MyTableController::rescanSelected(Sender)
{
    if (outlineView == nullptr || !acceptsInput())
        return;
    std::vector<plist::Dictionary*> entries;
    for (const toolkit::Item item : outlineView->selectedItems()) {
        plist::Dictionary& auEntry = entryOfItem(item);
        if (!entry::isPlaceholder(auEntry))
            entries.push_back(&auEntry);
    }
    if (entries.empty())
        return;

    const ValidationInProgress validating(mValidating);
    mStopRequested = false;
    const std::string total = std::to_string(entries.size());
    std::string reports;
    showWaitWindow(localizedFormat(
        toolkit::localizableKey("Validating %1 of %2: %3"), {"1", total, nameOf(*entries.front())}));
    for (std::size_t at = 0; at < entries.size(); ++at) {
        plist::Dictionary& auEntry = *entries[at];
        if (at > 0)
            reports += "\n\n";
        reports += "==== " + nameOf(auEntry) + " ====\n";
        // A component that a Rescan button could not validate is left as it is.
        const std::optional<ComponentDescription> description = entry::componentDescription(auEntry);
        if (mStopRequested) {
            reports += toolkit::localizedString("Not validated: the validation was stopped.");
            continue;
        }
        if (!description) {
            reports += toolkit::localizedString("Internal data format error!");
            continue;
        }
        if (!isInstalled(auEntry)) {
            reports += toolkit::localizedString("Not validated: the component is not installed.");
            continue;
        }
        if (waitLabel != nullptr)
            waitLabel->setStringValue(localizedFormat(toolkit::localizableKey("Validating %1 of %2: %3"),
                {std::to_string(at + 1), total, nameOf(auEntry)}));
        std::memset(logBuffer, 0, sizeof logBuffer);
        const EntryStanding before = standingOf(auEntry);
        validateEntry(auEntry, *description);
        mCounts.replace(before, standingOf(auEntry));
        reports += logBuffer;
    }
    closeWaitWindow();
    showLog(reports);
    outlineView->setNeedsDisplay();
    refreshStatusLine();
}
