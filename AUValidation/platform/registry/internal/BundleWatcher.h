// SPDX-License-Identifier: MIT
#pragma once
// Tells which component bundles had a file in the bundle folder, Contents or Contents/Resources
// written, created, removed or renamed, or one of those folders moved or removed, since the last
// look, through inotify: one read per look, whatever the number of bundles. A mount or unmount
// (which inotify does not report) at, above or below a components folder, or a folder that a
// watched bundle's link leads to, loses track of every bundle, as dropped events do; the mount
// table says where each mount is, so one elsewhere changes nothing. A bundle it cannot watch
// (no inotify, no mount table, no watches left) is for the caller to check by other means.

#include <string>
#include <unordered_map>
#include <vector>

#include "MountTable.h"

namespace registry {

class BundleWatcher {
public:
    BundleWatcher() = default;
    ~BundleWatcher();
    BundleWatcher(const BundleWatcher&) = delete;
    BundleWatcher& operator=(const BundleWatcher&) = delete;

    // The components folders, whose mounts matter.
    void watchMountsAround(const std::vector<std::string>& folders);

    // Watches the bundle's folders on behalf of owner; false when it cannot watch them all.
    bool watch(const std::string& bundlePath, void* owner, std::vector<int>& outWatches);
    // A folder watched for two owners (two links to one bundle) tells both of its changes.
    void unwatch(std::vector<int>& watches, void* owner);

    struct Changes {
        std::vector<void*> owners;  // may repeat
        bool lostTrack = false;  // events were dropped: anything may have changed
    };
    Changes takeChanges();

    // Forgets every watch.
    void reset();

private:
    bool addWatch(const std::string& folder, void* owner, std::vector<int>& outWatches);
    bool readMounts(std::vector<Mount>& outMounts) const;
    bool mountsTouchWhatIsWatched(const std::vector<std::string>& points) const;

    int mFd = -1;
    int mMountsFd = -1;  // the mount table, which polls as changed after a mount or unmount
    bool mTried = false;
    std::unordered_map<int, std::vector<void*>> mOwners;
    std::vector<std::string> mFolders;  // as given and as resolved
    std::vector<Mount> mMounts;  // the table as last read
    // Where the links among a bundle's folders lead, by owner.
    std::unordered_map<void*, std::vector<std::string>> mLinkedFolders;
};

}  // namespace registry
