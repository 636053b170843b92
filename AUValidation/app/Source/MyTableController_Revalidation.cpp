// SPDX-License-Identifier: MIT
// Editing a row: ticking a component, or pressing its Rescan button, which validates that one
// component with the built-in tool and shows the tool's report.

#include <cstring>

#include "CacheEntry.h"
#include "CacheTable.h"
#include "Columns.h"
#include "Globals.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "StatusCounts.h"
#include "ValidationResult.h"

namespace {

std::optional<plist::Value> storedValue(const toolkit::ObjectValue& value)
{
    if (const bool* flag = std::get_if<bool>(&value))
        return plist::Value::boolean(*flag);
    if (const std::string* text = std::get_if<std::string>(&value))
        return plist::Value::string(*text);
    return std::nullopt;
}

bool isTrue(const toolkit::ObjectValue& value)
{
    const bool* flag = std::get_if<bool>(&value);
    return flag != nullptr && *flag;
}

}  // namespace

void MyTableController::outlineViewSetObjectValueForTableColumnByItem(toolkit::OutlineView&,
    const toolkit::ObjectValue& value, toolkit::TableColumn& column, toolkit::Item item)
{
    if (!acceptsInput())
        return;
    plist::Dictionary& auEntry = entryOfItem(item);
    if (entry::isPlaceholder(auEntry))
        return;
    const EntryStanding before = standingOf(auEntry);
    const std::string& identifier = column.identifier();
    if (identifier == column::kEnabled) {
        if (auto stored = storedValue(value))
            auEntry.set(entry::kEnable, std::move(*stored));
        rememberSwitch(auEntry, entry::enableState(auEntry));
        settingsChanged = true;
    }
    if (identifier == column::kRescan || (identifier == column::kEnabled && isTrue(value)))
        revalidate(auEntry);
    mCounts.replace(before, standingOf(auEntry));
    refreshStatusLine();
}

void MyTableController::revalidate(plist::Dictionary& auEntry)
{
    std::memset(logBuffer, 0, sizeof logBuffer);

    std::optional<ComponentDescription> description = entry::componentDescription(auEntry);
    if (!description) {
        toolkit::AlertSheet sheet;
        sheet.title = toolkit::localizedString("Error:");
        sheet.defaultButton = toolkit::localizedString("Ok");
        sheet.message = toolkit::localizedString("Internal data format error!");
        toolkit::beginAlertSheet(sheet, window);
        return;
    }

    const ValidationInProgress validating(mValidating);
    mStopRequested = false;
    ValidationBatch batch(
        auValidation(), {*description}, 1, std::chrono::seconds(mPreferences.validationTimeout));
    runUnderWaitWindow(batch, {nameOf(auEntry)}, false);
    ValidationBatch::Outcome outcome = batch.outcome(0);
    // A Stop pressed before the tool began ends it as it starts, as for a run under way.
    if (!outcome.ran) {
        outcome.result = CAUValidation::eTesmoCrashed;
        outcome.ended = true;
    }
    myLogFunc(outcome.log.c_str());
    storeOutcome(auEntry, *description, outcome);
    showLog(logBuffer, nameOf(auEntry), summaryOf(auEntry));
}

void MyTableController::storeOutcome(plist::Dictionary& auEntry, const ComponentDescription& description,
    const ValidationBatch::Outcome& outcome)
{
    const CAUValidation::ETesmoResult result = outcome.result;
    const bool versionRead = storeValidationResult(auEntry, description, result);
    settingsChanged = true;
    // A tool that ended by itself while Stop was pressed, or at its time-out, was not ended.
    mInterrupted.erase(&auEntry);
    if (result == CAUValidation::eTesmoCrashed && outcome.timedOut) {
        mInterrupted[&auEntry] = Interruption::TimedOut;
        myLogFunc(("\n\n"
            + localizedFormat(
                toolkit::localizableKey("The validation was stopped after %1 seconds without output."),
                {std::to_string(outcome.silenceLimit.count())})
            + "\n")
                      .c_str());
    } else if (result == CAUValidation::eTesmoCrashed && outcome.ended) {
        mInterrupted[&auEntry] = Interruption::Stopped;
        myLogFunc(("\n\n" + toolkit::localizedString("The validation was stopped.") + "\n").c_str());
    }
    if (result == CAUValidation::eTesmoCrashed)
        myLogFunc("\n\nAU VALIDATION CRASHED.\n");

    if (!versionRead)
        myLogFunc("\n\nError when reading version from AU.\n");
    mReports[&auEntry] = logBuffer;
    rememberValidation(auEntry, outcome);
}

void MyTableController::stopValidation(Sender)
{
    mStopRequested = true;
    if (mBatch != nullptr)
        mBatch->stopAll();
    else
        CAUValidation::StopRunningTool();
}

std::string MyTableController::nameOf(const plist::Dictionary& auEntry)
{
    const std::string* name = entry::text(auEntry, entry::kAUName);
    return name != nullptr ? *name : std::string();
}
