// Validating every selected component under one wait window, several at once, and showing all
// their reports one after the other in the order of the selection.

#include <chrono>
#include <cstring>

#include "CacheEntry.h"
#include "CacheTable.h"
#include "Globals.h"
#include "IsInstalled.h"
#include "MyTableController.h"
#include "StatusCounts.h"

void MyTableController::rescanSelected(Sender)
{
    if (outlineView == nullptr)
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
    // A component that a Rescan button could not validate is left as it is; the others are
    // validated side by side, each in a process group of its own with a log of its own.
    std::vector<std::optional<std::size_t>> jobOf(entries.size());
    std::vector<ComponentDescription> jobs;
    std::vector<std::string> names;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const std::optional<ComponentDescription> description = entry::componentDescription(*entries[at]);
        if (!description || !isInstalled(*entries[at]))
            continue;
        jobOf[at] = jobs.size();
        jobs.push_back(*description);
        names.push_back(nameOf(*entries[at]));
    }

    mStopRequested = false;
    ValidationBatch batch(auValidation(), jobs, static_cast<std::size_t>(mPreferences.parallelValidations),
        std::chrono::seconds(mPreferences.validationTimeout));
    if (!jobs.empty())
        runUnderWaitWindow(batch, names, true);

    // Results are stored, and reports joined, in the order of the selection.
    std::string reports;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        plist::Dictionary& auEntry = *entries[at];
        if (at > 0)
            reports += "\n\n";
        reports += "==== " + nameOf(auEntry) + " ====\n";
        if (!jobOf[at]) {
            reports += !entry::componentDescription(auEntry)
                ? toolkit::localizedString("Internal data format error!")
                : toolkit::localizedString("Not validated: the component is not installed.");
            continue;
        }
        const ValidationBatch::Outcome& outcome = batch.outcome(*jobOf[at]);
        if (!outcome.ran) {
            reports += toolkit::localizedString("Not validated: the validation was stopped.");
            continue;
        }
        std::memset(logBuffer, 0, sizeof logBuffer);
        myLogFunc(outcome.log.c_str());
        const EntryStanding before = standingOf(auEntry);
        storeOutcome(auEntry, *entry::componentDescription(auEntry), outcome);
        mCounts.replace(before, standingOf(auEntry));
        reports += logBuffer;
    }
    showLog(reports);
    outlineView->setNeedsDisplay();
    refreshStatusLine();
}
