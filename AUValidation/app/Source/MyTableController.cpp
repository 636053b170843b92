// SPDX-License-Identifier: MIT
#include "MyTableController.h"

#include <future>
#include <memory>
#include <type_traits>

#include "CacheEntry.h"
#include "CacheOpening.h"
#include "CacheStore.h"
#include "CacheTable.h"
#include "Cells.h"
#include "Columns.h"
#include "EntryOrder.h"
#include "Globals.h"
#include "HostMakerEntry.h"
#include "ResultCode.h"
#include "Timer.h"

namespace {

// Keeps the layout's object in the outlet field, when it is of the field's kind.
template <auto Field> bool keepOutlet(MyTableController& owner, toolkit::Object* object)
{
    using Outlet = std::remove_pointer_t<std::remove_reference_t<decltype(owner.*Field)>>;
    owner.*Field = dynamic_cast<Outlet*>(object);
    return owner.*Field != nullptr;
}

// Takes a control of the layout that only sends its action, without keeping it.
template <typename Outlet> bool takeOutlet(MyTableController& /*owner*/, toolkit::Object* object)
{
    return dynamic_cast<Outlet*>(object) != nullptr;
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
    {"putClearedListBack:", &MyTableController::putClearedListBack},
    {"validateChangedWhileOff:", &MyTableController::validateChangedWhileOff},
    {"switchPassedOn:", &MyTableController::switchPassedOn},
    {"dismissChangedWhileOff:", &MyTableController::dismissChangedWhileOff},
    {"showHistory:", &MyTableController::showHistory},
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

// Every outlet the layouts name. The controls that only send an action are taken without being
// kept: they send it with themselves as sender, and no method asks for them.
const MyTableController::OutletBinding MyTableController::kOutlets[] = {
    {"outlineView", &keepOutlet<&MyTableController::outlineView>},
    {"window", &keepOutlet<&MyTableController::window>},
    {"waitWindow", &keepOutlet<&MyTableController::waitWindow>},
    {"progressBar", &keepOutlet<&MyTableController::progressBar>},
    {"textField", &keepOutlet<&MyTableController::textField>},
    {"textWindow", &keepOutlet<&MyTableController::textWindow>},
    {"logSummary", &keepOutlet<&MyTableController::logSummary>},
    {"waitLabel", &keepOutlet<&MyTableController::waitLabel>},
    {"waitProgress", &keepOutlet<&MyTableController::waitProgress>},
    {"waitElapsed", &keepOutlet<&MyTableController::waitElapsed>},
    {"timeoutField", &keepOutlet<&MyTableController::timeoutField>},
    {"skipButton", &keepOutlet<&MyTableController::skipButton>},
    {"statusLine", &keepOutlet<&MyTableController::statusLine>},
    {"startupNotice", &keepOutlet<&MyTableController::startupNotice>},
    {"notInListLine", &keepOutlet<&MyTableController::notInListLine>},
    {"choicesNotice", &keepOutlet<&MyTableController::choicesNotice>},
    {"switchOffAgainButton", &keepOutlet<&MyTableController::switchOffAgainButton>},
    {"dismissChoicesButton", &keepOutlet<&MyTableController::dismissChoicesButton>},
    {"putClearedListBackButton", &keepOutlet<&MyTableController::putClearedListBackButton>},
    {"changedWhileOffNotice", &keepOutlet<&MyTableController::changedWhileOffNotice>},
    {"validateChangedButton", &keepOutlet<&MyTableController::validateChangedButton>},
    {"switchPassedOnButton", &keepOutlet<&MyTableController::switchPassedOnButton>},
    {"dismissChangedButton", &keepOutlet<&MyTableController::dismissChangedButton>},
    {"okButton", &takeOutlet<toolkit::Button>},
    {"deselectFailedAUsButton", &takeOutlet<toolkit::Button>},
    {"cancelButton", &takeOutlet<toolkit::Button>},
    {"rescanAllButton", &takeOutlet<toolkit::Button>},
    {"rescanSelectedButton", &takeOutlet<toolkit::Button>},
    {"stopButton", &takeOutlet<toolkit::Button>},
    {"filterField", &takeOutlet<toolkit::TextField>},
    {"copyLogButton", &takeOutlet<toolkit::Button>},
    {"saveLogButton", &takeOutlet<toolkit::Button>},
    {"closeLogButton", &takeOutlet<toolkit::Button>},
};

bool MyTableController::connectOutlet(std::string_view name, toolkit::Object* object)
{
    for (const OutletBinding& outlet : kOutlets)
        if (outlet.name == name)
            return outlet.bind(*this, object);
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
    // During a validation, "stopValidation:" gets through even if acceptsInput says no, while
    // "save:" is then dropped.
    if (acceptsInput() || fromTheWaitWindow)
        (this->*named->method)(sender);
    // True means that the action is known, not that it ran: dropped input also ends here.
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
    // These labels are collected beside those of the result codes because the column has to fit
    // them too.
    std::vector<std::string> results{toolkit::localizedString("NotInstalled"),
        toolkit::localizedString("Stopped"), toolkit::localizedString("Timed out")};
    for (const result::ResultCode& row : result::kResultCodes)
        results.push_back(numberToValidationResult(row.code));
    outlineView->fitColumnToTexts(outlineView->columnWithIdentifier(column::kValidation), results);
    // Each part of a packed version is one byte, so 255.255.255 is the longest version text there
    // can be.
    outlineView->fitColumnToTexts(outlineView->columnWithIdentifier(column::kVersion),
        {toolkit::localizedString("Not Available"), "255.255.255"});
}

// Works on a sorted copy and puts it back in one step. Without a table the copy stays empty,
// nothing is removed and nothing is written.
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
    const cache::OpenedCache opened = openCacheAtStartUp();
    prepareLoadedTable();
    mCacheSession.captureTicks(audioUnitTable().get());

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
    offerClearedList();
    hideChangedWhileOffLine();
    startHistory();
    runnerReady.wait();
    presentWindow();
    settingsChanged = false;
}
