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

// Only a flag or a text can be stored. Anything else gives nullopt, and the caller then leaves the
// entry's value as it was.
std::optional<plist::Value> storedValue(const toolkit::ObjectValue& value)
{
    if (const bool* flag = std::get_if<bool>(&value))
        return plist::Value::boolean(*flag);
    if (const std::string* text = std::get_if<std::string>(&value))
        return plist::Value::string(*text);
    return std::nullopt;
}

// Strict about the type: a text such as "true" does not count as true.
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
    ValidationBatch batch(
        auValidation(), {*description}, 1, std::chrono::seconds(mPreferences.validationTimeout));
    runUnderWaitWindow(batch, {nameOf(auEntry)}, false);
    ValidationBatch::Outcome outcome = batch.outcome(0);
    // A Stop pressed before the tool began: nothing ran, and nothing is stored.
    if (!outcome.ran)
        outcome.ended = true;
    myLogFunc(outcome.log.c_str());
    storeOutcome(auEntry, *description, outcome);
    showLog(logBuffer, nameOf(auEntry), summaryOf(auEntry));
}

bool MyTableController::storeOutcome(plist::Dictionary& auEntry, const ComponentDescription& description,
    const ValidationBatch::Outcome& outcome)
{
    const CAUValidation::ETesmoResult result = outcome.result;
    // Ended by the user: that says nothing about the component, so its stored result, tick and
    // version stay as they were. A tool that ended by itself just as Stop came was not ended.
    if (outcome.ended && (!outcome.ran || result == CAUValidation::eTesmoCrashed)) {
        myLogFunc(("\n\n" + toolkit::localizedString("The validation was stopped.") + "\n"
            + toolkit::localizedString("You stopped it, so the component's result is unchanged.") + "\n")
                      .c_str());
        mValidations.record(auEntry, logBuffer, ValidationSession::Ending::Stopped);
        return false;
    }
    const bool versionRead = storeValidationResult(auEntry, description, result);
    settingsChanged = true;
    // A tool silent for the time-out would hang the host as well: it keeps the crash's code,
    // but its log says what happened instead of the crash line.
    const bool timedOut = result == CAUValidation::eTesmoCrashed && outcome.timedOut;
    if (timedOut) {
        myLogFunc(("\n\n"
            + localizedFormat(
                toolkit::localizableKey("The validation was stopped after %1 seconds without output."),
                {std::to_string(outcome.silenceLimit.count())})
            + "\n\nAU VALIDATION TIMED OUT.\n")
                      .c_str());
    } else if (result == CAUValidation::eTesmoCrashed) {
        myLogFunc("\n\nAU VALIDATION CRASHED.\n");
    }

    if (!versionRead)
        myLogFunc("\n\nError when reading version from AU.\n");
    mValidations.record(
        auEntry, logBuffer, timedOut ? std::optional(ValidationSession::Ending::TimedOut) : std::nullopt);
    rememberValidation(auEntry, outcome);
    return true;
}

void MyTableController::stopValidation(Sender)
{
    mValidations.stop();
}

std::string MyTableController::nameOf(const plist::Dictionary& auEntry)
{
    const std::string* name = entry::text(auEntry, entry::kAUName);
    return name != nullptr ? *name : std::string();
}
