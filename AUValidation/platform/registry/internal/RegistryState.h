// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: the one record a process keeps of its folders, their bundles and the
// registrations they made, and the indexes that answer from it. Every function of the registry's
// inside takes it with its lock held.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BundleStamps.h"
#include "BundleWatcher.h"
#include "CodeTable.h"
#include "ComponentRecord.h"
#include "FileStamp.h"
#include "FolderIndex.h"
#include "RegistryOptions.h"

namespace registry {

// A bundle's registrations come from its Info.plist and its resource file: rewriting either
// in place, or anything that puts other files at their paths, reads the bundle again. The
// watcher reports such changes; a bundle it cannot watch has its stamps compared at every look.
struct BundleState {
    ino_t inode = 0;
    std::vector<ComponentRecord*> records;
    std::string path;
    std::vector<int> watches;
    bool watched = false;
    std::string executable;  // as the last read found it: it names the resource file
    std::string resourcePath;  // empty without CFBundleExecutable
    BundleStamps stamps;  // taken before the last read
    bool settled = false;  // the stamps were not too recent to trust when taken
    std::uint64_t loadedAtLook = 0;  // 0: never read
    bool confirmed = false;  // read, and registers what its folder's index says of it
};

struct FolderState {
    std::string path;
    bundle::FileStamp stamp;
    bool recent = true;  // read it again at the next look
    std::map<std::string, BundleState> bundles;  // by file name, so the order is stable
};

struct RegistryState {
    using Clock = std::chrono::steady_clock;

    std::mutex mutex;
    bool configured = false;
    Options options;
    // Answering exact lookups from the folders' indexes, reading only the bundles they name for
    // the codes asked for; order, index and positions are then not kept. Anything else reads
    // every folder in full.
    bool fromIndexes = false;
    bool firstLook = true;  // since the folders were set
    std::vector<ReadFolderIndex> diskIndexes;  // one per folder
    // Their registrations by codes, in the folders' order; each value is folder << 32 |
    // registration, plus 1.
    CodeTable diskTable;
    std::vector<FolderState> folders;
    bool lookNow = true;
    Clock::time_point lastLook;
    std::uint64_t looks = 0;
    std::vector<std::unique_ptr<ComponentRecord>> allRecords;
    std::vector<ComponentRecord*> order;
    CodeTable index;  // over order; each value is the position
    BundleWatcher watcher;
    std::size_t unwatchedBundles = 0;
    // Counts every step that may change what a lookup answers (registrationChanges()).
    std::uint64_t changes = 0;
};

// The process's one record.
RegistryState& state();

// Drops every registration and starts again from the configured folders, as a new process would.
void resetFolders(RegistryState& s);

// A process that never configured the registry has the platform's options from its first look.
void configureIfNeeded(RegistryState& s);

}  // namespace registry
