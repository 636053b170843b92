// Bulk actions and every way out: each ends by starting the host application and quitting.

#include "AUEntry.h"
#include "CacheStore.h"
#include "CacheTable.h"
#include "Globals.h"
#include "MyTableController.h"
#include "Paths.h"
#include "PlistFile.h"

void MyTableController::applicationWillTerminate(toolkit::Object*) { }

void MyTableController::quit(Sender)
{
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
        save(nullptr);
        launchKaltoAndQuit(nullptr);
    } else if (returnCode == toolkit::kAlertAlternateReturn) {
        launchKaltoAndQuit(nullptr);
    }
}

void MyTableController::ok(Sender)
{
    if (settingsChanged)
        save(nullptr);
    launchKaltoAndQuit(nullptr);
}

void MyTableController::cancel(Sender)
{
    launchKaltoAndQuit(nullptr);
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
    const plist::DictionaryRef info = plist::readDictionaryFile(infoPath).dictionary;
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
    if (const auto host = hostExecutablePath())
        toolkit::launchApplication(*host);
    toolkit::terminate(nullptr);
}

void MyTableController::save(Sender)
{
    // Failures are not yet reported to the user.
    static_cast<void>(
        cache::writeCacheAndChecksum(xmlData.get(), cache::cacheFilePath(), cache::checksumFilePath()));
    settingsChanged = false;
}

void MyTableController::deleteCompatKeys(Sender)
{
    if (xmlData)
        xmlData->remove(cache::kAudioUnitTableKey);
    // The removed entries are gone: the table must not draw them again.
    if (outlineView != nullptr)
        outlineView->reloadData();
    settingsChanged = true;
    save(nullptr);
}

void MyTableController::deselectFailedAUs(Sender)
{
    if (const plist::ArrayRef table = audioUnitTable()) {
        for (std::size_t i = table->size(); i-- > 0;) {
            const auto auEntry = table->at(i).asDictionary();
            if (auEntry && entry::resultCode(*auEntry) < 0)
                auEntry->set(entry::kEnable, plist::Value::boolean(false));
        }
    }
    if (outlineView != nullptr)
        outlineView->reloadData();
    settingsChanged = true;
}

void MyTableController::rescanAll(Sender)
{
    deleteCompatKeys(nullptr);
    launchKaltoAndQuit(nullptr);
}
