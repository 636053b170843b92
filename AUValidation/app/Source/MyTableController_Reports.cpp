// SPDX-License-Identifier: MIT
// The reports of this session: why a component failed, in its result's help text and again in
// the log window on request.

#include "CacheEntry.h"
#include "CacheTable.h"
#include "Columns.h"
#include "InstalledComponent.h"
#include "IsInstalled.h"
#include "MyTableController.h"
#include "ResultCode.h"
#include "ValidationReport.h"

// Explains a component's result, briefly in tooltips and at length in the log window. The tooltip
// is chosen by column and put together from the version change, the history and this session's
// validation report. showLastReport hands that same report whole to showLog, or a sentence saying
// there is none. actedOnItem settles which row a command is about, for this and for the path, copy
// and history commands.
std::string MyTableController::outlineViewToolTipForTableColumnByItem(
    toolkit::OutlineView&, toolkit::TableColumn& column, toolkit::Item item)
{
    if (item == nullptr)
        return {};
    const plist::Dictionary& auEntry = entryOfItem(item);
    if (entry::isPlaceholder(auEntry))
        return {};
    if (column.identifier() == column::kName || column.identifier() == column::kEnabled) {
        // Why it is off comes first: a reader hears it before the path.
        const std::string heldOff = historyToolTip(auEntry, false);
        // The tick's column stops at why the component is off; the name's column goes on to add
        // the bundle path.
        if (column.identifier() == column::kEnabled)
            return heldOff;
        const auto installed = installedComponentOf(auEntry);
        const std::string path = installed ? installed->bundlePath : std::string();
        // A line break joins the two only when both exist; one alone stands as it is, and neither
        // gives an empty tooltip.
        return heldOff.empty() ? path : path.empty() ? heldOff : heldOff + "\n" + path;
    }
    if (column.identifier() == column::kVersion)
        return updatedToolTip(auEntry);
    if (column.identifier() != column::kValidation)
        return {};
    // Rescanning a component that is gone cannot tell why; what can be done is another thing.
    if (!isInstalled(auEntry))
        return toolkit::localizedString(
            "This component is not installed, so it cannot be validated. Install it again, or untick it.");
    // A changed version comes first: it may be why the result no longer holds.
    const std::string updated = updatedToolTip(auEntry);
    // True lets the history also describe the last recorded run, which it does only while that
    // run's result equals the entry's stored code.
    const std::string obtained = historyToolTip(auEntry, true);
    // Each part brings its own line break, so the prefix fits before any text: both parts make two
    // full lines, neither makes an empty string.
    const std::string prefix = (updated.empty() ? std::string() : updated + "\n")
        + (obtained.empty() ? std::string() : obtained + "\n");
    const std::string* report = mValidations.report(auEntry);
    if (report == nullptr)
        return prefix
            + (result::isProblem(entry::resultCode(auEntry))
                    ? toolkit::localizedString(
                        "This result comes from Kalto's scan. Rescan the component to see why.")
                    : toolkit::localizedString("This result comes from Kalto's scan."));
    const std::string failures
        = failingLines(*report, toolkit::localizedString("The validation was stopped."));
    const std::string hint = toolkit::localizedString("Double-click the row to see the whole report.");
    // Tested before the empty failures below: a run cut short may have no failing lines and must
    // not read as one without failures. The prefix is left out here.
    if (const char* interrupted = interruptionKey(auEntry))
        return toolkit::localizedString(interrupted) + "\n" + failures + "\n" + hint;
    if (failures.empty())
        return prefix + toolkit::localizedString("The last validation reported no failures.") + "\n" + hint;
    return prefix + toolkit::localizedString("Failures in the last validation:") + "\n" + failures + "\n"
        + hint;
}

// A clicked row wins over the selection; otherwise the first selected item is taken. Null means no
// view or no row, and callers must test for it before entryOfItem.
toolkit::Item MyTableController::actedOnItem() const
{
    if (outlineView == nullptr)
        return nullptr;
    if (toolkit::Item clicked = outlineView->clickedItem())
        return clicked;
    const std::vector<toolkit::Item> selected = outlineView->selectedItems();
    return selected.empty() ? nullptr : selected.front();
}

void MyTableController::showLastReport(Sender)
{
    const toolkit::Item item = actedOnItem();
    if (item == nullptr)
        return;
    const plist::Dictionary& auEntry = entryOfItem(item);
    if (entry::isPlaceholder(auEntry))
        return;
    const std::string* report = mValidations.report(auEntry);
    const std::string* name = entry::text(auEntry, entry::kAUName);
    // A nameless entry gives an empty subject, for which showLog falls back to its plain title.
    const std::string subject = name != nullptr ? *name : std::string();
    if (report != nullptr) {
        showLog(*report, subject, summaryOf(auEntry));
        return;
    }
    showLog((name != nullptr ? *name + "\n\n" : std::string())
            + toolkit::localizedString("No report in this session: this result comes from Kalto's scan."),
        subject, summaryOf(auEntry));
}
