// SPDX-License-Identifier: MIT
#include "Refresh.h"

#include <utility>

#include "BundleLoading.h"
#include "FolderScan.h"
#include "IndexTrust.h"
#include "IndexWriting.h"
#include "OrderedLookup.h"

namespace registry {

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
        bool same = true;
        for (const FolderState& folder : s.folders) {
            same = same && folderStampOf(folder.path) == folder.stamp;
        }
        // A listed bundle that changed may have changed what the index says: the watcher tells
        // of one that is watched; an unwatched one is stamped again.
        if (same && (s.options.watchIndexedBundles || indexesStillHold(s)) && !reloadChangedBundles(s)) {
            return;
        }
        stopAnsweringFromIndexes(s);
    }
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
    if (changed) {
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
