// SPDX-License-Identifier: MIT
#include "MyTableController.h"

#include <future>
#include <memory>

#include "CacheEntry.h"
#include "CacheOpening.h"
#include "CacheStore.h"
#include "CacheTable.h"
#include "Cells.h"
#include "Columns.h"
#include "EntryOrder.h"
#include "Globals.h"
#include "HostMakerEntry.h"
#include "Paths.h"
#include "ResultCode.h"
#include "Timer.h"

namespace {

template <typename Outlet> bool bindOutlet(Outlet*& field, toolkit::Object* object)
{
    field = dynamic_cast<Outlet*>(object);
    return field != nullptr;
}

using ActionMethod = void (MyTableController::*)(MyTableController::Sender);
struct NamedAction {
    std::string_view name;
    ActionMethod method;
};
constexpr NamedAction kActions[] = {
    {"ok:", &MyTableController::ok},
    {"cancel:", &MyTableController::cancel},
    {"quit:", &MyTableController::quit},
    {"deselectFailedAUs:", &MyTableController::deselectFailedAUs},
    {"rescanAll:", &MyTableController::rescanAll},
    {"save:", &MyTableController::save},
    {"launchKaltoAndQuit:", &MyTableController::launchKaltoAndQuit},
    {"rescanSelected:", &MyTableController::rescanSelected},
    {"stopValidation:", &MyTableController::stopValidation},
    {"skipValidation:", &MyTableController::skipValidation},
    {"validationTimeoutChanged:", &MyTableController::validationTimeoutChanged},
    {"showLastReport:", &MyTableController::showLastReport},
    {"showInFolder:", &MyTableController::showInFolder},
    {"copyPath:", &MyTableController::copyPath},
    {"exportList:", &MyTableController::exportList},
    {"closeLog:", &MyTableController::closeLog},
    {"copyLog:", &MyTableController::copyLog},
    {"saveLog:", &MyTableController::saveLog},
    {"filterTextChanged:", &MyTableController::filterTextChanged},
    {"problemsOnlyChanged:", &MyTableController::problemsOnlyChanged},
    {"changedOnlyChanged:", &MyTableController::changedOnlyChanged},
    {"switchChoicesOffAgain:", &MyTableController::switchChoicesOffAgain},
    {"dismissChoices:", &MyTableController::dismissChoices},
    {"restoreChoices:", &MyTableController::restoreChoices},
};

const NamedAction* actionNamed(std::string_view name)
{
    for (const NamedAction& action : kActions)
        if (action.name == name)
            return &action;
    return nullptr;
}

// How soon a bundle changed while the window is open shows in its row.
constexpr std::chrono::milliseconds kRegistryLook{500};

}  // namespace

bool MyTableController::connectOutlet(std::string_view name, toolkit::Object* object)
{
    if (name == "outlineView")
        return bindOutlet(outlineView, object);
    if (name == "okButton")
        return bindOutlet(okButton, object);
    if (name == "deselectFailedAUsButton")
        return bindOutlet(deselectFailedAUsButton, object);
    if (name == "cancelButton")
        return bindOutlet(cancelButton, object);
    if (name == "rescanAllButton")
        return bindOutlet(rescanAllButton, object);
    if (name == "window")
        return bindOutlet(window, object);
    if (name == "waitWindow")
        return bindOutlet(waitWindow, object);
    if (name == "progressBar")
        return bindOutlet(progressBar, object);
    if (name == "textField")
        return bindOutlet(textField, object);
    if (name == "textWindow")
        return bindOutlet(textWindow, object);
    if (name == "rescanSelectedButton")
        return bindOutlet(rescanSelectedButton, object);
    if (name == "stopButton")
        return bindOutlet(stopButton, object);
    if (name == "filterField")
        return bindOutlet(filterField, object);
    if (name == "logSummary")
        return bindOutlet(logSummary, object);
    if (name == "copyLogButton")
        return bindOutlet(copyLogButton, object);
    if (name == "saveLogButton")
        return bindOutlet(saveLogButton, object);
    if (name == "closeLogButton")
        return bindOutlet(closeLogButton, object);
    if (name == "waitLabel")
        return bindOutlet(waitLabel, object);
    if (name == "waitProgress")
        return bindOutlet(waitProgress, object);
    if (name == "waitElapsed")
        return bindOutlet(waitElapsed, object);
    if (name == "timeoutField")
        return bindOutlet(timeoutField, object);
    if (name == "skipButton")
        return bindOutlet(skipButton, object);
    if (name == "statusLine")
        return bindOutlet(statusLine, object);
    if (name == "startupNotice")
        return bindOutlet(startupNotice, object);
    if (name == "notInListLine")
        return bindOutlet(notInListLine, object);
    if (name == "choicesNotice")
        return bindOutlet(choicesNotice, object);
    if (name == "switchOffAgainButton")
        return bindOutlet(switchOffAgainButton, object);
    if (name == "dismissChoicesButton")
        return bindOutlet(dismissChoicesButton, object);
    return false;
}

bool MyTableController::performAction(std::string_view action, toolkit::Object* sender)
{
    const NamedAction* named = actionNamed(action);
    if (named == nullptr)
        return false;
    // Input queued behind a way out is dropped, whatever the action; a running validation
    // takes only its wait window's own: Stop, Skip and the time-out.
    const bool fromTheWaitWindow = mValidating
        && (named->method == &MyTableController::stopValidation
            || named->method == &MyTableController::skipValidation
            || named->method == &MyTableController::validationTimeoutChanged);
    if (acceptsInput() || fromTheWaitWindow)
        (this->*named->method)(sender);
    return true;
}

bool MyTableController::respondsToAction(std::string_view action) const
{
    return actionNamed(action) != nullptr;
}

// The version and the result are never cut, in any language: a crash and a failure must not
// look alike. The name column gives way.
void MyTableController::fitTextColumns()
{
    std::vector<std::string> results{toolkit::localizedString("NotInstalled"),
        toolkit::localizedString("Stopped"), toolkit::localizedString("Timed out")};
    for (const result::ResultCode& row : result::kResultCodes)
        results.push_back(numberToValidationResult(row.code));
    outlineView->fitColumnToTexts(outlineView->columnWithIdentifier(column::kValidation), results);
    outlineView->fitColumnToTexts(outlineView->columnWithIdentifier(column::kVersion),
        {toolkit::localizedString("Not Available"), "255.255.255"});
}

void MyTableController::prepareLoadedTable()
{
    std::vector<plist::Value> sorted;
    const plist::ArrayRef table = audioUnitTable();
    if (table)
        sorted = sortedElements(*table, EntryOrder::Manufacturer);
    removeHostMakerEntry(sorted);
    if (table)
        table->replaceAll(std::move(sorted));
}

void MyTableController::awakeFromNib()
{
    // The runner locates the tool and asks for its version (a shell and the tool) before any
    // window shows, beside the cache's loading, which needs neither it nor the log it writes.
    std::future<void> runnerReady = std::async(std::launch::async, [] { static_cast<void>(auValidation()); });
    mPreferences = loadPreferences();
    // Load, verify, and leave a cache that fails verification for the host to rebuild.
    const bool hadCacheFile = bundle::fileExists(cache::cacheFilePath());
    cache::OpenedCache opened;
    // The host may write a new pair just as the wipe is about to be saved: its pair is read
    // then, not overwritten.
    for (int attempt = 0; attempt < 3; ++attempt) {
        opened = cache::openCache(
            cache::cacheFilePath(), cache::checksumFilePath(), cache::OpenMode::MendFromLeftovers);
        xmlData = std::move(opened.dictionary);
        mCacheOnDisk = opened.version;
        if (opened.verified)
            break;
        // Nothing of the user's is at stake yet: a wipe that cannot be saved is only logged,
        // and the host finds the same mismatch when it starts.
        SaveOutcome outcome = SaveOutcome::Failed;
        wipeTable(SaveReport::Log, choices::kReasonChecksumMismatch,
            [&outcome](SaveOutcome ended) { outcome = ended; });
        if (outcome != SaveOutcome::ChangedOnDisk)
            break;
    }
    // No alert: the window says once what start-up did with a cache it could not trust.
    if (startupNotice != nullptr) {
        if (!opened.verified)
            startupNotice->setStringValue(
                toolkit::localizedString("The component list was cleared because its "
                                         "checksum did not match. Kalto will scan every "
                                         "component again when it starts."));
        else if (opened.mended == cache::Mending::ChecksumRolledForward)
            startupNotice->setStringValue(toolkit::localizedString(
                "A save that was cut short has been completed: the component list is the one it saved."));
        else if (opened.mended == cache::Mending::CacheRolledBack)
            startupNotice->setStringValue(toolkit::localizedString(
                "A save that was cut short has been undone: the component list is the one from before it."));
        startupNotice->setHidden(opened.verified ? opened.mended == cache::Mending::None : !hadCacheFile);
    }

    prepareLoadedTable();
    mSavedTicks.capture(audioUnitTable().get());

    if (outlineView != nullptr) {
        if (toolkit::TableColumn* column = outlineView->tableColumnWithIdentifier(column::kEnabled)) {
            auto checkBox = toolkit::ButtonCell::create();
            checkBox->setButtonType(toolkit::ButtonCell::kCheckBox);
            checkBox->setTitle("");
            checkBox->setImagePosition(toolkit::ButtonCell::kImageOnly);
            column->setDataCell(checkBox);
        }
        if (toolkit::TableColumn* column = outlineView->tableColumnWithIdentifier(column::kRescan)) {
            auto rescanButton = toolkit::ButtonCell::create();
            rescanButton->setButtonType(toolkit::ButtonCell::kPushButton);
            rescanButton->setTitle(toolkit::localizedString("Rescan"));
            column->setDataCell(rescanButton);
        }
        if (const int at = outlineView->columnWithIdentifier(column::kEnabled); at >= 0)
            outlineView->moveColumn(at, column::kEnabledPosition);
        if (const int at = outlineView->columnWithIdentifier(column::kRescan); at >= 0)
            outlineView->moveColumn(at, column::kRescanPosition);
        outlineView->reloadData();
        fitTextColumns();
        if (const int at = outlineView->columnWithIdentifier(column::kManufacturer); at >= 0) {
            outlineView->selectColumn(at, false);
            outlineView->setSortIndicatorColumn(at);  // the rows were just sorted by maker
        }
    }
    // What changed since the host's scan asks every bundle: worked out once the window is up,
    // and shown then.
    mChangesPass = std::make_unique<toolkit::AfterFirstPaint>([this] {
        recountChanges();
        refreshStatusLine();
        if (outlineView != nullptr)
            outlineView->setNeedsDisplay();
        if (mRowFilter.changedOnly())
            showFilteredRows();
    });
    recountEntries();
    mRegistryWatch
        = std::make_unique<toolkit::RepeatingTimer>(kRegistryLook, [this] { noticeRegistryChanges(); });
    // The host has rebuilt a table that an earlier wipe removed: the user may want the
    // components switched off again that were off before.
    if (opened.verified)
        offerChoices(true);
    else
        hideChoicesLine();
    runnerReady.wait();
    presentWindow();
    settingsChanged = false;
}
