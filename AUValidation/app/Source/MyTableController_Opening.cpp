// SPDX-License-Identifier: MIT
// Start-up's opening of Kalto's pair: a pair still being saved is waited for under the wait
// window, which says so once the wait is more than a moment; a pair that cannot be trusted is
// wiped, one that is too large to read is left as it is; the line above the table says which.

#include "CacheTable.h"
#include "ChoicesFile.h"
#include "Globals.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "Paths.h"

cache::OpenedCache MyTableController::openCacheAtStartUp()
{
    const bool hadCacheFile = bundle::fileExists(cache::cacheFilePath());
    // Called only for a wait longer than a moment: the window says why nothing shows yet.
    const cache::WaitRunner runWait = [this](const std::function<void()>& wait) {
        showWaitingForKalto();
        toolkit::runWhileAnimating(wait);
        endWaitingForKalto();
    };
    cache::OpenedCache opened;
    // The host may write a new pair just as the wipe is about to be saved: its pair is read
    // then, not overwritten.
    for (int attempt = 0; attempt < 3; ++attempt) {
        opened = mCacheSession.open(cache::OpenMode::MendFromLeftovers, runWait);
        xmlData = std::move(opened.dictionary);
        // A cache too large to read is the host's to deal with, matching or not: nothing of it
        // is wiped or written.
        if (opened.verified || opened.tooLarge)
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
    if (startupNotice == nullptr)
        return opened;
    bool shown = true;
    if (opened.tooLarge)
        startupNotice->setStringValue(localizedFormat(
            toolkit::localizableKey("Kalto's component list is larger than %1 MiB, too large to be read. "
                                    "It was left as it is."),
            {std::to_string(cache::kMaxCacheFileSize >> 20)}));
    else if (!opened.verified)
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
    else
        shown = false;
    startupNotice->setHidden(!shown || (!opened.verified && !opened.tooLarge && !hadCacheFile));
    return opened;
}

void MyTableController::showWaitingForKalto()
{
    if (skipButton != nullptr)
        skipButton->setHidden(true);
    for (toolkit::TextField* field : {waitProgress, waitElapsed, timeoutField})
        if (field != nullptr)
            field->setHidden(true);
    if (waitLabel != nullptr)
        waitLabel->setStringValue(toolkit::localizedString("Waiting for Kalto to finish saving\u2026"));
    if (progressBar != nullptr) {
        progressBar->setIndeterminate(true);
        progressBar->setUsesThreadedAnimation(true);
        progressBar->startAnimation(nullptr);
    }
    if (waitWindow != nullptr)
        waitWindow->makeKeyAndOrderFront(nullptr);
}

void MyTableController::endWaitingForKalto()
{
    if (progressBar != nullptr)
        progressBar->stopAnimation(nullptr);
    closeWaitWindow();
    // The wait window is the validations' again.
    if (skipButton != nullptr)
        skipButton->setHidden(false);
    for (toolkit::TextField* field : {waitProgress, waitElapsed, timeoutField})
        if (field != nullptr)
            field->setHidden(false);
}
