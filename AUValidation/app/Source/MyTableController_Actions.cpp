// SPDX-License-Identifier: MIT
// Bulk actions and every way out: each ends by starting the host application and quitting.

#include <cstdio>

#include "Bundle.h"
#include "CacheEntry.h"
#include "CacheStore.h"
#include "CacheTable.h"
#include "Globals.h"
#include "MyTableController.h"
#include "Paths.h"
#include "PlistFile.h"
#include "ResultCode.h"

void MyTableController::applicationWillTerminate(toolkit::Object*) { }

void MyTableController::quit(Sender)
{
    if (!acceptsInput())
        return;
    if (!settingsChanged) {
        launchKaltoAndQuit(nullptr);
        return;
    }
    toolkit::AlertSheet sheet;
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
    saveCache(SaveReport::Alert, [this](SaveOutcome outcome) {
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
    const std::string contents = bundle::deleteLastPathComponent(bundle::deleteLastPathComponent(ownBundle));
    const std::string infoPath = contents + "/Info.plist";
    if (!bundle::fileExists(infoPath))
        return std::nullopt;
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
    if (const auto host = hostExecutablePath())
        toolkit::launchApplication(*host);
    toolkit::terminate(nullptr);
}

void MyTableController::deselectFailedAUs(Sender)
{
    if (!acceptsInput())
        return;
    if (const plist::ArrayRef table = audioUnitTable()) {
        for (std::size_t i = table->size(); i-- > 0;) {
            const auto auEntry = table->at(i).asDictionary();
            if (auEntry && result::isProblem(entry::resultCode(*auEntry)))
                auEntry->set(entry::kEnable, plist::Value::boolean(false));
        }
    }
    if (outlineView != nullptr)
        outlineView->reloadData();
    recountEntries();
    settingsChanged = true;
}

void MyTableController::rescanAll(Sender)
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
