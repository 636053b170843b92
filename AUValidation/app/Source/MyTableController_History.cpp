// SPDX-License-Identifier: MIT
// Each component's history in the window: every stored result and every switch-off for a
// problem is remembered in the utility's own file; a component held off whose bundle changed
// since is offered for validation, and once it passes, for switching on, on a click each.

#include <chrono>
#include <cstdio>

#include "CacheEntry.h"
#include "CacheTable.h"
#include "Columns.h"
#include "ComponentHistory.h"
#include "Globals.h"
#include "HistoryText.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "ResultCode.h"
#include "StatusCounts.h"

namespace {

// Often enough that a bundle updated while the window is open is offered soon; each look
// stamps only the few components held off.
constexpr std::chrono::milliseconds kHistoryLookInterval{2000};

}  // namespace

void MyTableController::startHistory()
{
    mHistory = HistoryKeeper(history::historyFilePath());
    // The first tick comes once the window is up: the table is shown before the file is read.
    mHistoryTimer
        = std::make_unique<toolkit::RepeatingTimer>(kHistoryLookInterval, [this] { historyTick(); });
}

void MyTableController::historyTick()
{
    // Nothing moves under a validation or a way out; the next tick looks again.
    if (!acceptsInput())
        return;
    if (!mHistory.loaded()) {
        // Read beside the window, taken at a later look once it is done.
        mHistory.startLoading();
        if (!mHistory.finishLoading())
            return;
        if (outlineView != nullptr)
            outlineView->setNeedsDisplay();  // tooltips and descriptions now say more
    }
    if (mPassedWhileOff.empty())
        offerChangedWhileOff();
    saveHistory();
}

void MyTableController::rememberValidation(
    const plist::Dictionary& auEntry, const ValidationBatch::Outcome& outcome)
{
    const plist::ArrayRef table = audioUnitTable();
    if (!table)
        return;
    mHistory.recordRun(*table, auEntry, validationFactsOf(auEntry, outcome, auValidation().Version()));
}

void MyTableController::rememberSwitch(const plist::Dictionary& auEntry, bool on)
{
    const plist::ArrayRef table = audioUnitTable();
    if (!table)
        return;
    if (on)
        mHistory.noteSwitchedOn(*table, auEntry);
    else
        mHistory.noteSwitchedOff(*table, auEntry);
}

void MyTableController::saveHistory()
{
    // The host's files never wait on it; a developer can act on why it failed.
    if (const auto failure = mHistory.saveIfChanged())
        std::fprintf(stderr, "AUValidation: the history was not saved: %s: %s\n", failure->path.c_str(),
            failure->reason.c_str());
}

void MyTableController::hideChangedWhileOffLine()
{
    mChangedWhileOff.clear();
    mPassedWhileOff.clear();
    if (changedWhileOffNotice != nullptr)
        changedWhileOffNotice->setHidden(true);
    for (toolkit::Button* part : {validateChangedButton, switchPassedOnButton, dismissChangedButton})
        if (part != nullptr)
            part->setHidden(true);
}

void MyTableController::offerChangedWhileOff()
{
    const plist::ArrayRef table = audioUnitTable();
    std::vector<plist::DictionaryRef> changed
        = table ? mHistory.changedWhileSwitchedOff(*table) : std::vector<plist::DictionaryRef>();
    if (changed == mChangedWhileOff && !changed.empty())
        return;
    if (changed.empty() || changed == mDismissedChangedWhileOff) {
        hideChangedWhileOffLine();
        return;
    }
    mChangedWhileOff = std::move(changed);
    mPassedWhileOff.clear();
    if (changedWhileOffNotice != nullptr) {
        changedWhileOffNotice->setStringValue(mChangedWhileOff.size() == 1
                ? toolkit::localizedString("1 switched-off component has changed since it failed.")
                : localizedFormat(
                    toolkit::localizableKey("%1 switched-off components have changed since they failed."),
                    {std::to_string(mChangedWhileOff.size())}));
        changedWhileOffNotice->setHidden(false);
    }
    if (validateChangedButton != nullptr)
        validateChangedButton->setHidden(false);
    if (switchPassedOnButton != nullptr)
        switchPassedOnButton->setHidden(true);
    if (dismissChangedButton != nullptr)
        dismissChangedButton->setHidden(false);
}

void MyTableController::validateChangedWhileOff(Sender)
{
    const plist::ArrayRef table = audioUnitTable();
    if (!table || mChangedWhileOff.empty())
        return;
    const std::vector<plist::DictionaryRef> offered = mChangedWhileOff;
    std::vector<plist::Dictionary*> entries;
    for (const plist::DictionaryRef& auEntry : offered)
        entries.push_back(auEntry.get());
    rescanEntries(entries);
    saveHistory();
    mPassedWhileOff = mHistory.passedSinceSwitchedOff(*table, offered);
    mChangedWhileOff.clear();
    if (mPassedWhileOff.empty()) {
        // Still failing: held off for this version now, and offered again after the next change.
        hideChangedWhileOffLine();
        return;
    }
    if (changedWhileOffNotice != nullptr)
        changedWhileOffNotice->setStringValue(mPassedWhileOff.size() == 1
                ? toolkit::localizedString("1 switched-off component passed its validation.")
                : localizedFormat(
                    toolkit::localizableKey("%1 switched-off components passed their validation."),
                    {std::to_string(mPassedWhileOff.size())}));
    if (validateChangedButton != nullptr)
        validateChangedButton->setHidden(true);
    if (switchPassedOnButton != nullptr)
        switchPassedOnButton->setHidden(false);
}

void MyTableController::switchPassedOn(Sender)
{
    const std::vector<plist::DictionaryRef> passed = mPassedWhileOff;
    hideChangedWhileOffLine();
    // Ticked as the user ticks, but without validating again: each has just passed.
    for (const plist::DictionaryRef& auEntry : passed) {
        if (entry::enableState(*auEntry))
            continue;
        const EntryStanding before = standingOf(*auEntry);
        auEntry->set(entry::kEnable, plist::Value::boolean(true));
        rememberSwitch(*auEntry, true);
        mCounts.replace(before, standingOf(*auEntry));
        settingsChanged = true;
    }
    saveHistory();
    if (outlineView != nullptr)
        outlineView->setNeedsDisplay();
    refreshStatusLine();
}

void MyTableController::dismissChangedWhileOff(Sender)
{
    // Offered again only when another component changes.
    mDismissedChangedWhileOff = mChangedWhileOff;
    hideChangedWhileOffLine();
}

void MyTableController::showHistory(Sender)
{
    const toolkit::Item item = actedOnItem();
    if (item == nullptr)
        return;
    const plist::Dictionary& auEntry = entryOfItem(item);
    const plist::ArrayRef table = audioUnitTable();
    if (entry::isPlaceholder(auEntry) || !table)
        return;
    mHistory.load();
    const history::Record* record = mHistory.recordOf(*table, auEntry);
    std::string text;
    if (record == nullptr || (record->runs.empty() && !record->switchedOff)) {
        text = toolkit::localizedString("This component has not been validated by this utility yet.") + "\n";
    } else {
        if (record->switchedOff)
            text += switchedOffDescription(*record->switchedOff) + "\n\n";
        // Newest first, as a user reads a log of changes.
        for (auto run = record->runs.rbegin(); run != record->runs.rend(); ++run) {
            text += runDescription(*run) + ": " + numberToValidationResult(run->result);
            if (run->timedOut)
                text += " (" + toolkit::localizedString("Timed out") + ")";
            text += "\n";
            for (const std::string& line : run->failingLines)
                text += "    " + line + "\n";
        }
    }
    const std::string name = nameOf(auEntry);
    showLog(text, localizedFormat(toolkit::localizableKey("History of %1"), {name}));
}

std::string MyTableController::historyToolTip(const plist::Dictionary& auEntry, bool resultColumn) const
{
    const plist::ArrayRef table = audioUnitTable();
    const history::Record* record = table ? mHistory.recordOf(*table, auEntry) : nullptr;
    if (record == nullptr)
        return {};
    if (record->switchedOff && !entry::enableState(auEntry))
        return switchedOffDescription(*record->switchedOff);
    if (resultColumn && !record->runs.empty() && record->runs.back().result == entry::resultCode(auEntry))
        return runDescription(record->runs.back());
    return {};
}
