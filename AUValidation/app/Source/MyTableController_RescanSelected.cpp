// SPDX-License-Identifier: MIT
// Validating every selected component under one wait window, several at once, and showing all
// their reports one after the other in the order of the selection.

#include <algorithm>
#include <chrono>
#include <cstring>

#include "CacheEntry.h"
#include "CacheTable.h"
#include "Globals.h"
#include "IsInstalled.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "ResultCode.h"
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
    // Nothing to validate is said where the counts are, rather than by a silent no.
    if (entries.empty()) {
        showStatusNote(toolkit::localizedString("Select the components to rescan first."));
        return;
    }
    rescanEntries(entries);
}

void MyTableController::rescanEntries(const std::vector<plist::Dictionary*>& entries)
{
    if (std::none_of(
            entries.begin(), entries.end(), [](const plist::Dictionary* e) { return isInstalled(*e); })) {
        showStatusNote(toolkit::localizedString(
            "None of the selected components is installed: there is nothing to validate."));
        return;
    }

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

    ValidationBatch batch(auValidation(), jobs, static_cast<std::size_t>(mPreferences.parallelValidations),
        std::chrono::seconds(mPreferences.validationTimeout));
    if (!jobs.empty())
        runUnderWaitWindow(batch, names, true);

    // Results are stored, and reports joined, in the order of the selection.
    std::string reports;
    int validated = 0;
    int passed = 0;
    int problems = 0;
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
        const bool stored = storeOutcome(auEntry, *entry::componentDescription(auEntry), outcome);
        mCounts.replace(before, standingOf(auEntry));
        reports += logBuffer;
        if (!stored)
            continue;
        const std::int32_t code = entry::resultCode(auEntry);
        ++validated;
        passed += static_cast<int>(code == result::kPassed || code == result::kWarned);
        problems += static_cast<int>(result::isProblem(code));
    }
    const std::string total = std::to_string(entries.size());
    showLog(reports, localizedFormat(toolkit::localizableKey("%1 selected components"), {total}),
        localizedFormat(toolkit::localizableKey("%1 of %2 validated: %3 passed, %4 failed or crashed"),
            {std::to_string(validated), total, std::to_string(passed), std::to_string(problems)}));
    outlineView->setNeedsDisplay();
    refreshStatusLine();
}
