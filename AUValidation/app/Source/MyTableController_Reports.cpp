// The reports of this session: why a component failed, in its result's help text and again in
// the log window on request.

#include "CacheEntry.h"
#include "CacheTable.h"
#include "MyTableController.h"
#include "ValidationReport.h"

std::string MyTableController::outlineViewToolTipForTableColumnByItem(
    toolkit::OutlineView&, toolkit::TableColumn& column, toolkit::Item item)
{
    if (column.identifier() != "comp" || item == nullptr)
        return {};
    const plist::Dictionary& auEntry = entryOfItem(item);
    if (entry::isPlaceholder(auEntry))
        return {};
    const auto found = mReports.find(&auEntry);
    if (found == mReports.end())
        return toolkit::localizedString(
            "This result comes from Kalto's scan. Rescan the component to see why.");
    const std::string failures
        = failingLines(found->second, toolkit::localizedString("The validation was stopped."));
    const std::string hint = toolkit::localizedString("Double-click the row to see the whole report.");
    if (const char* interrupted = interruptionKey(auEntry))
        return toolkit::localizedString(interrupted) + "\n" + failures + "\n" + hint;
    if (failures.empty())
        return toolkit::localizedString("The last validation reported no failures.") + "\n" + hint;
    return toolkit::localizedString("Failures in the last validation:") + "\n" + failures + "\n" + hint;
}

void MyTableController::showLastReport(Sender)
{
    if (outlineView == nullptr)
        return;
    toolkit::Item item = outlineView->clickedItem();
    if (item == nullptr) {
        const std::vector<toolkit::Item> selected = outlineView->selectedItems();
        if (selected.empty())
            return;
        item = selected.front();
    }
    const plist::Dictionary& auEntry = entryOfItem(item);
    if (entry::isPlaceholder(auEntry))
        return;
    const auto found = mReports.find(&auEntry);
    if (found != mReports.end()) {
        showLog(found->second);
        return;
    }
    const std::string* name = entry::text(auEntry, entry::kAUName);
    showLog((name != nullptr ? *name + "\n\n" : std::string())
        + toolkit::localizedString("No report in this session: this result comes from Kalto's scan."));
}
