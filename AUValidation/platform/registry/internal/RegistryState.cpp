// SPDX-License-Identifier: MIT
#include "RegistryState.h"

namespace registry {

// Holds the one state object, made at the first call, and puts it back to its starting point; the
// first configuration goes through the same reset.
RegistryState& state()
{
    static RegistryState instance;
    return instance;
}

void resetFolders(RegistryState& s)
{
    ++s.changes;
    // Only the mark changes: allRecords still owns the records, so pointers to them outlive this
    // reset.
    for (ComponentRecord* record : s.order) {
        record->registered = false;
    }
    // Bundles read while answering from the indexes are not in the order.
    for (FolderState& folder : s.folders) {
        for (auto& [name, bundle] : folder.bundles) {
            for (ComponentRecord* record : bundle.records) {
                record->registered = false;
            }
        }
    }
    s.order.clear();
    s.index.clear();
    s.folders.clear();
    s.watcher.reset();
    s.watcher.watchMountsAround(s.options.componentFolders);
    s.unwatchedBundles = 0;
    s.fromIndexes = false;
    s.diskIndexes.clear();
    s.diskTable.clear();
    s.firstLook = true;
    for (const std::string& path : s.options.componentFolders) {
        // Starting as recent makes the first full read scan the folder even if its stamp equals
        // the empty one.
        s.folders.push_back({path, {}, true, {}});
    }
    s.lookNow = true;
}

void configureIfNeeded(RegistryState& s)
{
    if (s.configured) {
        return;
    }
    s.configured = true;
    // The options come first, since the reset takes the folders from them.
    s.options = Options::standard();
    resetFolders(s);
}

}  // namespace registry
