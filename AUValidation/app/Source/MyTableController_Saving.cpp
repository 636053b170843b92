// SPDX-License-Identifier: MIT
// Saving the cache, the wipe, and what happens when Kalto rewrote the cache while the window
// was open: the user chooses between Kalto's list (with the unsaved ticks applied again) and
// their own.

#include <cstdio>

#include "CacheOpening.h"
#include "CacheStore.h"
#include "CacheTable.h"
#include "ChoicesFile.h"
#include "Columns.h"
#include "Globals.h"
#include "MyTableController.h"
#include "UtilitySave.h"

void MyTableController::save(Sender)
{
    if (acceptsInput())
        saveCache(SaveReport::Alert, nullptr);
}

void MyTableController::saveCache(SaveReport report, const AfterSave& then, bool wipe, bool replace)
{
    const cache::UtilitySaveResult result = mCacheSession.save(xmlData.get(), replace);
    if (result.changedOnDisk && report != SaveReport::Log) {
        askAboutChangedCache(report, then, wipe);
        return;
    }
    SaveOutcome outcome = SaveOutcome::ChangedOnDisk;
    if (!result.changedOnDisk) {
        outcome = finishSave(result.failure, report) ? SaveOutcome::Saved : SaveOutcome::Failed;
    }
    if (then)
        then(outcome);
}

bool MyTableController::finishSave(const std::optional<cache::SaveFailure>& failure, SaveReport report)
{
    if (!failure) {
        settingsChanged = false;
        mCacheSession.captureTicks(audioUnitTable().get());
        return true;
    }
    // Without a loaded cache nothing of the user's is in memory: the save only had the
    // checksum of whatever is on disk to write (with no cache folder, as on a host that never
    // ran, not even that), and the host checks it at its start. Its failure loses nothing, so
    // it shows no alert and stops no way out.
    if (!xmlData) {
        std::fprintf(stderr, "AUValidation: %s: %s\n", failure->path.c_str(), failure->reason.c_str());
        settingsChanged = false;
        return true;
    }
    // The changes are not safely on disk, so they still count as unsaved.
    if (report == SaveReport::Log) {
        std::fprintf(stderr, "AUValidation: %s: %s\n", failure->path.c_str(), failure->reason.c_str());
        return false;
    }
    if (failure->lasting && report == SaveReport::WayOut) {
        offerToLeaveWithoutSaving(*failure);
        return false;
    }
    toolkit::AlertSheet sheet;
    sheet.title = failure->lasting ? toolkit::localizedString(
                      "Kalto's list cannot be written back as it is, so the changes cannot be saved.")
                                   : toolkit::localizedString("The changes could not be saved.");
    sheet.message = failure->path + "\n" + failure->reason;
    toolkit::beginAlertSheet(sheet, window);
    return false;
}

void MyTableController::offerToLeaveWithoutSaving(const cache::SaveFailure& failure)
{
    // No later save of this list can succeed, so asking again would only keep the user here.
    // Leaving writes nothing: Kalto starts with its pair exactly as it left it.
    toolkit::AlertSheet sheet;
    sheet.title = toolkit::localizedString(
        "Kalto's list cannot be written back as it is, so the changes cannot be saved.");
    sheet.message = failure.path + "\n" + failure.reason + "\n\n"
        + toolkit::localizedString("Leave Without Saving starts Kalto with its list as it is on disk; your "
                                   "changes are lost. Cancel returns to the window with them.");
    sheet.defaultButton = toolkit::localizedString("Leave Without Saving");
    sheet.otherButton = toolkit::localizedString("Cancel");
    sheet.destructive = true;  // Return keeps the window
    sheet.didEnd = [this](toolkit::Window*, int returnCode, void*) {
        if (returnCode != toolkit::kAlertDefaultReturn)
            return;  // the changes stay unsaved; every way out is still open
        mWayOutBegun = true;
        handOff();
    };
    toolkit::beginAlertSheet(sheet, window);
}

void MyTableController::askAboutChangedCache(SaveReport report, const AfterSave& then, bool wipe)
{
    toolkit::AlertSheet sheet;
    sheet.windowTitle = toolkit::localizedString("Component List Changed");
    sheet.title = changedListTitle();
    sheet.message = toolkit::localizedString(
        "Reload takes Kalto's list and applies your unsaved ticks to it again. Replace saves your "
        "list over Kalto's.");
    sheet.defaultButton = toolkit::localizedString("Reload");
    sheet.alternateButton = toolkit::localizedString("Replace");
    // Escape keeps both lists as they are rather than replacing Kalto's.
    sheet.otherButton = toolkit::localizedString("Cancel");
    sheet.didEnd = [this, report, then, wipe](toolkit::Window*, int returnCode, void*) {
        if (returnCode == toolkit::kAlertDefaultReturn) {
            reloadChangedCache(wipe);
            saveCache(report, then, wipe);
        } else if (returnCode == toolkit::kAlertAlternateReturn) {
            saveCache(report, then, wipe, true);
        } else if (then) {
            then(SaveOutcome::Failed);
        }
    };
    toolkit::beginAlertSheet(sheet, window);
}

void MyTableController::reloadChangedCache(bool wipe)
{
    const std::vector<cache::Tick> ticks = mCacheSession.unsavedTicks(audioUnitTable().get());
    cache::OpenedCache opened = mCacheSession.open(cache::OpenMode::ReadOnly);
    xmlData = std::move(opened.dictionary);
    mValidations.forget();  // their entries are gone
    mSortKeys = {};
    mHistory.tableReplaced();
    hideChangedWhileOffLine();
    // A pair that does not match is not trusted here either.
    if (xmlData && (wipe || !opened.verified))
        xmlData->remove(cache::kAudioUnitTableKey);
    prepareLoadedTable();
    mCacheSession.captureTicks(audioUnitTable().get());
    if (const plist::ArrayRef table = audioUnitTable())
        static_cast<void>(cache::applyTicks(*table, ticks));
    recountChanges();
    recountEntries();
    if (outlineView != nullptr) {
        outlineView->reloadData();
        if (const int at = outlineView->columnWithIdentifier(column::kManufacturer); at >= 0)
            outlineView->setSortIndicatorColumn(at);
    }
    settingsChanged = true;
}

void MyTableController::deleteCompatKeys(Sender)
{
    if (acceptsInput())
        wipeTable(SaveReport::Alert, choices::kReasonRescanAll, nullptr);
}

void MyTableController::wipeTable(SaveReport report, std::string_view why, const AfterSave& then)
{
    // Every wipe can be undone: what it replaces is kept first. Only when neither the pair nor
    // the choices could be kept is nothing wiped.
    if (const auto refused = mOffers.keepBeforeWipe(
            audioUnitTable().get(), why, cache::cacheFilePath(), cache::checksumFilePath())) {
        refuseWipe(report, *refused);
        if (then)
            then(SaveOutcome::Refused);
        return;
    }
    hideChoicesLine();  // its entries are gone
    if (xmlData)
        xmlData->remove(cache::kAudioUnitTableKey);
    mValidations.forget();  // their entries are gone
    mSortKeys = {};
    mHistory.tableReplaced();
    hideChangedWhileOffLine();
    recountChanges();
    recountEntries();
    // The removed entries are gone: the table must not draw them again.
    if (outlineView != nullptr)
        outlineView->reloadData();
    settingsChanged = true;
    saveCache(report, then, true);
}

void MyTableController::refuseWipe(SaveReport report, const bundle::FileWriteError& why)
{
    const std::string title = toolkit::localizedString(
        "The component list was not cleared: neither a copy of it nor your choices could be kept.");
    if (report == SaveReport::Log) {
        // At start-up the untrusted list is neither shown nor written: the host finds the same
        // mismatch when it starts.
        if (xmlData)
            xmlData->remove(cache::kAudioUnitTableKey);
        mCacheSession.leaveAsFound(true);
        if (startupNotice != nullptr) {
            startupNotice->setStringValue(title + " " + why.path + ": " + why.reason);
            startupNotice->setHidden(false);
        }
        return;
    }
    toolkit::AlertSheet sheet;
    sheet.title = title;
    sheet.message = why.path + "\n" + why.reason;
    toolkit::beginAlertSheet(sheet, window);
}
