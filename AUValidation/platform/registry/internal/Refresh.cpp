// SPDX-License-Identifier: MIT
#include "Refresh.h"

#include <utility>

#include "BundleLoading.h"
#include "FolderScan.h"
#include "IndexTrust.h"
#include "IndexWriting.h"
#include "OrderedLookup.h"

namespace registry {

namespace {

// While the indexes answer: whether they still may (no folder's stamp moved, no listed bundle
// changed). A listed bundle that changed may have changed what the index says: the watcher tells
// of one that is watched; an unwatched one is stamped again.
bool indexesStillAnswer(RegistryState& s)
{
    bool same = true;
    for (const FolderState& folder : s.folders) {
        same = same && folderStampOf(folder.path) == folder.stamp;
    }
    return same && (s.options.watchIndexedBundles || indexesStillHold(s)) && !reloadChangedBundles(s);
}

// Reads again the folders that changed or had not settled, and the bundles changed in place;
// true when anything was read.
bool readWhatChanged(RegistryState& s)
{
    bool changed = false;
    for (FolderState& folder : s.folders) {
        const bundle::FileStamp stamp = folderStampOf(folder.path);
        if (folder.recent || !(stamp == folder.stamp)) {
            rescanFolder(s, folder, stamp);
            changed = true;
        }
    }
    if (reloadChangedBundles(s)) {
        changed = true;
    }
    return changed;
}

}  // namespace

void bringUpToDate(RegistryState& s)
{
    configureIfNeeded(s);
    const RegistryState::Clock::time_point now = RegistryState::Clock::now();
    if (!s.lookNow && now - s.lastLook < s.options.recheckInterval) {
        return;
    }
    s.lookNow = false;
    s.lastLook = now;
    ++s.looks;
    if (std::exchange(s.firstLook, false) && answerFromIndexes(s)) {
        return;
    }
    if (s.fromIndexes) {
        if (indexesStillAnswer(s)) {
            return;
        }
        stopAnsweringFromIndexes(s);
    }
    if (readWhatChanged(s)) {
        rebuildIndex(s);
        writeIndexes(s);
    }
}

void readEverything(RegistryState& s)
{
    if (s.fromIndexes) {
        stopAnsweringFromIndexes(s);
        bringUpToDate(s);
    }
}

}  // namespace registry
