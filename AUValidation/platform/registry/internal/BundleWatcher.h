// SPDX-License-Identifier: MIT
#pragma once
// Tells which component bundles had a file in the bundle folder, Contents or Contents/Resources
// written, created, removed or renamed, or one of those folders moved or removed, since the last
// look, through inotify: one read per look, whatever the number of bundles. A mount or unmount
// anywhere (which inotify does not report) loses track of every bundle, as dropped events do.
// A bundle it cannot watch (no inotify, no mount table, no watches left) is for the caller to
// check by other means.

#include <string>
#include <unordered_map>
#include <vector>

namespace registry {

class BundleWatcher {
public:
    BundleWatcher() = default;
    ~BundleWatcher();
    BundleWatcher(const BundleWatcher&) = delete;
    BundleWatcher& operator=(const BundleWatcher&) = delete;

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

    int mFd = -1;
    int mMountsFd = -1;  // the mount table, which polls as changed after a mount or unmount
    bool mTried = false;
    std::unordered_map<int, std::vector<void*>> mOwners;
};

}  // namespace registry
