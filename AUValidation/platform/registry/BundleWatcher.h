#pragma once
// Tells which component bundles had a file in Contents or Contents/Resources written, created,
// removed or renamed since the last look, through inotify: one read per look, whatever the
// number of bundles. A bundle it cannot watch (no inotify, no watches left) is for the caller
// to check by other means.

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
    void unwatch(std::vector<int>& watches);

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
    bool mTried = false;
    std::unordered_map<int, void*> mOwners;
};

}  // namespace registry
