// SPDX-License-Identifier: MIT
// Bulk actions and every way out: each ends by starting the host application and quitting.

#include <cstdio>
#include <memory>

#include "Bundle.h"
#include "CacheEntry.h"
#include "CacheStore.h"
#include "CacheTable.h"
#include "Globals.h"
#include "InstalledComponent.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "Paths.h"
#include "PlistFile.h"
#include "ResultCode.h"

void MyTableController::applicationWillTerminate(toolkit::Object*)
{
    saveHistory();
}

void MyTableController::quit(Sender)
{
    if (!acceptsInput())
        return;
    if (!settingsChanged) {
        launchKaltoAndQuit(nullptr);
        return;
    }
    toolkit::AlertSheet sheet;
    sheet.windowTitle = toolkit::localizedString("Unsaved Changes");
    sheet.title = toolkit::localizedString("Do you want to save your changes?");
    sheet.defaultButton = toolkit::localizedString("Save");
    sheet.alternateButton = toolkit::localizedString("Don't Save");
    sheet.otherButton = toolkit::localizedString("Cancel");
    sheet.didEnd = [this](toolkit::Window* endedSheet, int returnCode, void* contextInfo) {
        sheetDidEndReallyQuitReturnCodeContextInfo(endedSheet, returnCode, contextInfo);
    };
    toolkit::beginAlertSheet(sheet, window);
}

void MyTableController::sheetDidEndReallyQuitReturnCodeContextInfo(
    toolkit::Window*, std::int32_t returnCode, void*)
{
    if (returnCode == toolkit::kAlertDefaultReturn) {
        if (beginWayOut())
            saveThenHandOff();
    } else if (returnCode == toolkit::kAlertAlternateReturn) {
        launchKaltoAndQuit(nullptr);
    }
}

void MyTableController::ok(Sender)
{
    if (!beginWayOut())
        return;
    // The way out is already claimed here, so handOff is called directly. launchKaltoAndQuit would
    // try to claim it again, be refused and leave the application running.
    if (settingsChanged)
        saveThenHandOff();
    else
        handOff();
}

void MyTableController::cancel(Sender)
{
    launchKaltoAndQuit(nullptr);
}

bool MyTableController::acceptsInput() const
{
    // The first two conditions can clear again, after a failed save or a finished validation; a
    // requested termination stays.
    return !mWayOutBegun && !mValidating && !toolkit::terminateWasRequested();
}

bool MyTableController::beginWayOut()
{
    if (!acceptsInput())
        return false;
    mWayOutBegun = true;
    return true;
}

void MyTableController::saveThenHandOff()
{
    saveCache(SaveReport::WayOut, [this](SaveOutcome outcome) {
        if (outcome == SaveOutcome::Saved)
            handOff();
        else
            mWayOutBegun = false;  // the user may retry, leave without saving, or fix the folder
    });
}

// The host's executable, from the information file of the bundle that contains ours; nothing
// when any piece is missing.
static std::optional<std::string> hostExecutablePath()
{
    const std::string ownBundle = toolkit::applicationBundlePath();
    if (ownBundle.empty())
        return std::nullopt;  // outside a bundle there is no host to find
    // Two components are dropped: from /A/Host.app/Contents/Tools/Own.app the first call leaves
    // /A/Host.app/Contents/Tools and the second /A/Host.app/Contents, where Info.plist is looked
    // up.
    const std::string contents = bundle::deleteLastPathComponent(bundle::deleteLastPathComponent(ownBundle));
    const std::string infoPath = contents + "/Info.plist";
    if (!bundle::fileExists(infoPath))
        return std::nullopt;
    // A file that cannot be read becomes a null dictionary, which the checks below turn into an
    // empty result.
    const plist::DictionaryRef info
        = plist::readDictionaryFile(infoPath, bundle::kMaxInfoPlistSize).value_or(nullptr);
    const plist::Value* name = info ? info->find("CFBundleExecutable") : nullptr;
    const std::string* executableName = name != nullptr ? name->asString() : nullptr;
    if (executableName == nullptr || executableName->empty())
        return std::nullopt;
    const std::string executable = contents + "/Pelto/" + *executableName;
    if (!bundle::fileExists(executable))
        return std::nullopt;
    return executable;
}

void MyTableController::launchKaltoAndQuit(Sender)
{
    if (beginWayOut())
        handOff();
}

void MyTableController::handOff()
{
    // terminate() only asks the event loop to end, and it is never undone: a hand-off that
    // finds it requested has happened already, so the host starts once per process.
    if (toolkit::terminateWasRequested())
        return;
    rememberWindow();
    const auto host = hostExecutablePath();
    if (!host || toolkit::launchApplication(*host)) {
        toolkit::terminate(nullptr);
        return;
    }
    // The host is there but would not start: said in the window (a utility started from the
    // desktop's menu has no terminal), and the utility ends once the user has read it.
    toolkit::AlertSheet sheet;
    sheet.windowTitle = toolkit::localizedString("Kalto");
    sheet.title = toolkit::localizedString("Kalto could not be started.");
    sheet.message = *host;
    sheet.didEnd = [](toolkit::Window*, int, void*) { toolkit::terminate(nullptr); };
    toolkit::beginAlertSheet(sheet, window);
}

void MyTableController::deselectFailedAUs(Sender)
{
    if (!acceptsInput())
        return;
    if (const plist::ArrayRef table = audioUnitTable()) {
        for (std::size_t i = table->size(); i-- > 0;) {
            const auto auEntry = table->at(i).asDictionary();
            if (auEntry && result::isProblem(entry::resultCode(*auEntry))) {
                // One already off keeps the moment and the bundle it was switched off with, so
                // that a change since is still seen.
                const bool wasOn = entry::enableState(*auEntry);
                auEntry->set(entry::kEnable, plist::Value::boolean(false));
                if (wasOn)
                    rememberSwitch(*auEntry, false);
            }
        }
    }
    if (outlineView != nullptr)
        outlineView->reloadData();
    recountEntries();
    settingsChanged = true;
}

namespace {

// The entries whose choice Rescan All throws away: every one switched off, nested ones too.
std::size_t switchedOffCount(const plist::Array* entries)
{
    std::size_t count = 0;
    if (entries == nullptr)
        return count;
    for (const plist::Value& element : entries->items()) {
        const plist::Dictionary& auEntry = entry::asEntry(element);
        if (entry::isPlaceholder(auEntry))
            continue;
        count += entry::enableState(auEntry) ? 0 : 1;
        count += switchedOffCount(entry::childrenPointer(auEntry));
    }
    return count;
}

}  // namespace

// Rescan All throws away every choice in the list: with components switched off it asks
// first, unless the user said not to ask again.
void MyTableController::rescanAll(Sender)
{
    if (!acceptsInput())
        return;
    const std::size_t switchedOff = switchedOffCount(audioUnitTable().get());
    if (switchedOff == 0 || mWindowPreferences.rescanAllWithoutAsking) {
        rescanAllNow();
        return;
    }
    toolkit::AlertSheet sheet;
    sheet.windowTitle = toolkit::localizedString("Rescan All");
    sheet.title = switchedOff == 1
        ? toolkit::localizedString("Rescan every component and switch the one that is off on again?")
        : localizedFormat(
            toolkit::localizableKey("Rescan every component and switch the %1 that are off on again?"),
            {std::to_string(switchedOff)});
    sheet.message = toolkit::localizedString(
        "The list is cleared and saved, and Kalto scans every component when it starts. After its "
        "scan this window offers to switch them off again.");
    sheet.defaultButton = toolkit::localizedString("Rescan All");
    sheet.otherButton = toolkit::localizedString("Cancel");
    sheet.destructive = true;
    sheet.suppressionButton = toolkit::localizedString("Don't ask again");
    auto suppressed = std::make_shared<bool>(false);
    sheet.suppressionDidEnd = [suppressed](bool checked) { *suppressed = checked; };
    sheet.didEnd = [this, suppressed](toolkit::Window*, int returnCode, void*) {
        if (returnCode != toolkit::kAlertDefaultReturn || !acceptsInput())
            return;
        // Not asking again is a choice made by going ahead; Cancel keeps the question.
        if (*suppressed)
            mWindowPreferences.rescanAllWithoutAsking = true;
        rescanAllNow();
    };
    toolkit::beginAlertSheet(sheet, window);
}

void MyTableController::rescanAllNow()
{
    if (!beginWayOut())
        return;
    wipeTable(SaveReport::Alert, choices::kReasonRescanAll, [this](SaveOutcome outcome) {
        if (outcome == SaveOutcome::Saved)
            handOff();
        else
            mWayOutBegun = false;
    });
}

// A row's entry needs a row to act on (the clicked one or the selection); Show in Folder and
// Copy Path need one that is installed. The list's entries can always act.
bool MyTableController::isActionEnabled(std::string_view action) const
{
    if (!acceptsInput())
        return false;
    if (action == "rescanSelected:")
        return outlineView != nullptr && !outlineView->selectedItems().empty();
    if (action == "showLastReport:" || action == "showInFolder:" || action == "copyPath:") {
        const toolkit::Item item = actedOnItem();
        if (item == nullptr || entry::isPlaceholder(entryOfItem(item)))
            return false;
        return action == "showLastReport:" || installedComponentOf(entryOfItem(item)).has_value();
    }
    return true;
}
