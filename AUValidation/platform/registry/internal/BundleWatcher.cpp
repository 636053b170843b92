// SPDX-License-Identifier: MIT
#include "BundleWatcher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace registry {

namespace {

constexpr std::uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE
    | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

BundleWatcher::~BundleWatcher()
{
    reset();
}

bool BundleWatcher::watch(const std::string& bundlePath, void* owner, std::vector<int>& outWatches)
{
    if (!mTried) {
        mTried = true;
        mFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        mMountsFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    }
    if (mFd < 0 || mMountsFd < 0)
        return false;
    // The bundle folder itself, so that a Contents made, moved or replaced later is seen; a
    // Resources folder made later shows in Contents and the bundle is then watched again.
    if (!addWatch(bundlePath, owner, outWatches))
        return false;
    const std::string contents = bundlePath + "/Contents";
    for (const std::string& folder : {contents, contents + "/Resources"}) {
        if (addWatch(folder, owner, outWatches))
            continue;
        return errno == ENOENT;
    }
    return true;
}

bool BundleWatcher::addWatch(const std::string& folder, void* owner, std::vector<int>& outWatches)
{
    const int wd = ::inotify_add_watch(mFd, folder.c_str(), kEvents | IN_ONLYDIR);
    if (wd < 0)
        return false;
    std::vector<void*>& owners = mOwners[wd];
    if (std::find(owners.begin(), owners.end(), owner) == owners.end())
        owners.push_back(owner);
    outWatches.push_back(wd);
    return true;
}

void BundleWatcher::unwatch(std::vector<int>& watches, void* owner)
{
    for (const int wd : watches) {
        const auto found = mOwners.find(wd);
        if (found == mOwners.end())
            continue;
        std::erase(found->second, owner);
        if (found->second.empty()) {
            mOwners.erase(found);
            ::inotify_rm_watch(mFd, wd);
        }
    }
    watches.clear();
}

BundleWatcher::Changes BundleWatcher::takeChanges()
{
    Changes changes;
    if (mFd < 0)
        return changes;
    pollfd mounts{mMountsFd, POLLPRI, 0};
    if (mMountsFd >= 0 && ::poll(&mounts, 1, 0) > 0 && (mounts.revents & (POLLPRI | POLLERR)) != 0)
        changes.lostTrack = true;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(mFd, buffer, sizeof buffer);
        if (got <= 0)
            break;  // EAGAIN: nothing more queued
        for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(got);) {
            inotify_event event{};
            std::copy_n(buffer + at, sizeof event, reinterpret_cast<char*>(&event));
            at += sizeof(inotify_event) + event.len;
            if (event.mask & IN_Q_OVERFLOW) {
                changes.lostTrack = true;
                continue;
            }
            const auto found = mOwners.find(event.wd);
            if (found == mOwners.end())
                continue;
            changes.owners.insert(changes.owners.end(), found->second.begin(), found->second.end());
            if (event.mask & IN_IGNORED)
                mOwners.erase(found);  // the folder went: its watch is gone with it
        }
    }
    return changes;
}

void BundleWatcher::reset()
{
    if (mFd >= 0)
        ::close(mFd);
    if (mMountsFd >= 0)
        ::close(mMountsFd);
    mFd = -1;
    mMountsFd = -1;
    mTried = false;
    mOwners.clear();
}

}  // namespace registry
