// SPDX-License-Identifier: MIT
// The validation log window: the report with a one-line summary over it, titled after what was
// validated, and its Copy, Save… and Close buttons.

#include "CacheEntry.h"
#include "IsInstalled.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "ResultCode.h"
#include "SavePanel.h"
#include "StagedFile.h"
#include "Workspace.h"

namespace {

constexpr double kLogFontSize = 9;

// The lines of a report that say what went wrong: they stand out in the window.
std::vector<std::string> markedWords()
{
    return {"FAIL", "ERROR", "CRASHED", "TIMED OUT", toolkit::localizedString("The validation was stopped.")};
}

}  // namespace

std::string MyTableController::summaryOf(const plist::Dictionary& auEntry)
{
    const std::string* name = entry::text(auEntry, entry::kAUName);
    // As the result column reads it.
    const std::string result = rowText(auEntry, RowField::Result, rowStandingOf(auEntry));
    return localizedFormat(
        toolkit::localizableKey("%1: %2"), {name != nullptr ? *name : std::string(), result});
}

void MyTableController::showLog(
    const std::string& text, const std::string& subject, const std::string& summary)
{
    if (textWindow != nullptr) {
        textWindow->setTitle(subject.empty()
                ? toolkit::localizedString("Validation Log")
                : localizedFormat(toolkit::localizableKey("Validation Log \u2013 %1"), {subject}));
        textWindow->makeKeyAndOrderFront(nullptr);
    }
    if (logSummary != nullptr) {
        logSummary->setStringValue(summary);
        logSummary->setHidden(summary.empty());
    }
    if (textField != nullptr) {
        textField->setMarkedLines(markedWords());
        textField->setString(text);
        textField->setFont(toolkit::userFixedPitchFontOfSize(kLogFontSize));
    }
}

void MyTableController::closeLog(Sender)
{
    if (textWindow != nullptr)
        textWindow->close();
}

void MyTableController::copyLog(Sender)
{
    if (textField != nullptr)
        toolkit::copyToPasteboard(textField->string());
}

// Written as the window shows it, atomically: a half-written report is never left behind.
void MyTableController::saveLog(Sender)
{
    if (textField == nullptr || textWindow == nullptr)
        return;
    toolkit::SavePanel panel;
    panel.title = toolkit::localizedString("Save the Validation Log");
    panel.suggestedName = textWindow->title() + ".txt";
    panel.kinds = {{toolkit::localizedString("Text"), "txt"}};
    const std::optional<std::string> path = toolkit::runSavePanel(panel, textWindow);
    if (!path)
        return;
    const std::string text = textField->string();
    auto staged = bundle::StagedFile::stage(*path, bundle::Bytes(text.begin(), text.end()));
    std::optional<bundle::FileWriteError> failure = staged ? staged->commit() : staged.why();
    // A rename that the folder may not keep is a failure too, as for every save.
    if (!failure)
        failure = staged->syncFolder();
    if (!failure)
        return;
    toolkit::AlertSheet sheet;
    sheet.title = toolkit::localizedString("The report could not be saved.");
    sheet.message = failure->path + "\n" + failure->reason;
    toolkit::beginAlertSheet(sheet, textWindow);
}
