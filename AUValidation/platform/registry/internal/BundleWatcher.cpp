// SPDX-License-Identifier: MIT
#include "BundleWatcher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace registry {

namespace {

// Edits in place show as modify, close or attribute events, replacement by rename as moves, and
// the two SELF events tell that the watched folder itself went or moved.
constexpr std::uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE
    | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

BundleWatcher::~BundleWatcher()
{
    reset();
}

namespace {

std::string withoutTrailingSlash(std::string path)
{
    // The size test keeps the root: "/a//" becomes "/a", while "/" stays as it is.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The path with every link resolved; empty when it does not lead anywhere.
std::string resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace

void BundleWatcher::watchMountsAround(const std::vector<std::string>& folders)
{
    mFolders.clear();
    for (const std::string& folder : folders) {
        mFolders.push_back(withoutTrailingSlash(folder));
        // Both spellings are kept when they differ, as the mount table may name a folder by where
        // its link leads and not by the path given.
        if (std::string real = resolved(folder); !real.empty() && real != mFolders.back())
            mFolders.push_back(std::move(real));
    }
}

bool BundleWatcher::watch(const std::string& bundlePath, void* owner, std::vector<int>& outWatches)
{
    // Set up on the first watch and tried once. After a failure every later call answers false
    // until reset, and the caller compares stamps instead.
    if (!mTried) {
        mTried = true;
        mFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        mMountsFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        // Read after opening: a mount between the two is in the table, and one after it polls.
        if (mMountsFd >= 0 && !readMounts(mMounts)) {
            ::close(mMountsFd);
            // Without a first table to compare with, later mounts could not be told apart, so the
            // descriptor is given up and the test below refuses all watches.
            mMountsFd = -1;
        }
    }
    if (mFd < 0 || mMountsFd < 0)
        return false;
    // The bundle folder itself, so that a Contents made, moved or replaced later is seen; a
    // Resources folder made later shows in Contents and the bundle is then watched again.
    if (!addWatch(bundlePath, owner, outWatches))
        return false;
    const std::string contents = bundlePath + "/Contents";
    // Contents comes first because Resources cannot exist without it: if Contents is missing, the
    // loop ends there.
    for (const std::string& folder : {contents, contents + "/Resources"}) {
        if (addWatch(folder, owner, outWatches))
            continue;
        // A missing folder still counts as watched, since the watch on its parent reports when it
        // is made. Any other error, such as a refused permission, gives false. errno comes from
        // the failed addWatch, so nothing may run between the two. Watches already added stay in
        // outWatches for the caller to remove.
        return errno == ENOENT;
    }
    return true;
}

bool BundleWatcher::addWatch(const std::string& folder, void* owner, std::vector<int>& outWatches)
{
    // Not through a link first, so that where a link leads is known without asking of every
    // folder: a mount there matters too.
    int wd = ::inotify_add_watch(mFd, folder.c_str(), kEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
    // With IN_ONLYDIR and IN_DONT_FOLLOW, a symbolic link fails with ENOTDIR. A plain file does
    // too, and then fails again below.
    if (wd < 0 && errno == ENOTDIR) {
        std::string target = resolved(folder);
        if (target.empty())
            return false;
        wd = ::inotify_add_watch(mFd, target.c_str(), kEvents | IN_ONLYDIR);
        if (wd >= 0)
            mLinkedFolders[owner].push_back(std::move(target));
    }
    if (wd < 0)
        return false;
    // inotify gives the same descriptor for the same folder, so two bundles whose links lead to
    // one Contents share it and both must be told.
    std::vector<void*>& owners = mOwners[wd];
    if (std::find(owners.begin(), owners.end(), owner) == owners.end())
        owners.push_back(owner);
    outWatches.push_back(wd);
    return true;
}

void BundleWatcher::unwatch(std::vector<int>& watches, void* owner)
{
    mLinkedFolders.erase(owner);
    for (const int wd : watches) {
        const auto found = mOwners.find(wd);
        // Already gone when the folder was deleted, or when the same descriptor stands twice in
        // watches.
        if (found == mOwners.end())
            continue;
        std::erase(found->second, owner);
        // The kernel's watch is removed only with its last owner; sooner would blind the other
        // bundles that share the folder.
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
    // The timeout of 0 makes this a check and not a wait. The kernel flags a changed mount table
    // as POLLPRI and POLLERR.
    pollfd mounts{mMountsFd, POLLPRI, 0};
    if (mMountsFd >= 0 && ::poll(&mounts, 1, 0) > 0 && (mounts.revents & (POLLPRI | POLLERR)) != 0) {
        std::vector<Mount> now;
        if (!readMounts(now)) {
            // What changed is unknown, so everything must be read again. The old table is kept for
            // the next comparison.
            changes.lostTrack = true;
        } else {
            changes.lostTrack = mountsTouchWhatIsWatched(changedMountPoints(mMounts, now));
            // Replaced even when no watched folder was touched, so that the same change is not
            // found again next time.
            mMounts = std::move(now);
        }
    }
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        // The descriptor does not block, so the loop empties the queue and then stops.
        const ssize_t got = ::read(mFd, buffer, sizeof buffer);
        if (got <= 0)
            break;  // EAGAIN: nothing more queued
        for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(got);) {
            inotify_event event{};
            std::copy_n(buffer + at, sizeof event, reinterpret_cast<char*>(&event));
            // Events vary in length: a 16-byte header and then len bytes of padded name. With a
            // len of 16 the next event starts 32 bytes on.
            at += sizeof(inotify_event) + event.len;
            // Tested before the lookup, because an overflow event carries no watch descriptor and
            // would be skipped as unknown. The events lost could concern any bundle.
            if (event.mask & IN_Q_OVERFLOW) {
                changes.lostTrack = true;
                continue;
            }
            const auto found = mOwners.find(event.wd);
            // An event can still be queued for a watch that unwatch has since removed.
            if (found == mOwners.end())
                continue;
            // Owners are added once per event, so the list can hold repeats, which
            // reloadChangedBundles folds into a set. This comes before the erase below, so the
            // loss of a folder is still reported.
            changes.owners.insert(changes.owners.end(), found->second.begin(), found->second.end());
            if (event.mask & IN_IGNORED)
                mOwners.erase(found);  // the folder went: its watch is gone with it
        }
    }
    return changes;
}

// Closing the inotify descriptor drops all its watches at once, so descriptors that callers still
// hold mean nothing afterwards. Clearing mTried lets the next watch set everything up again;
// mFolders is kept.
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
    mMounts.clear();
    mLinkedFolders.clear();
}

bool BundleWatcher::readMounts(std::vector<Mount>& outMounts) const
{
    // The descriptor stays open between calls, so it must go back to the start for the table to be
    // read anew.
    if (::lseek(mMountsFd, 0, SEEK_SET) != 0)
        return false;
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(mMountsFd, buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        // Gathered whole before it is parsed, since a table longer than the buffer arrives in
        // pieces that can split a line. On a failed read outMounts is left untouched.
        text.append(buffer, static_cast<std::size_t>(got));
    }
    outMounts = parseMountTable(text);
    return true;
}

bool BundleWatcher::mountsTouchWhatIsWatched(const std::vector<std::string>& points) const
{
    for (const std::string& point : points) {
        for (const std::string& folder : mFolders) {
            if (touches(point, folder))
                return true;
        }
        // Link targets can lie outside the folders in mFolders, so a mount there would go unseen
        // without this second pass.
        for (const auto& [owner, folders] : mLinkedFolders) {
            for (const std::string& folder : folders) {
                if (touches(point, folder))
                    return true;
            }
        }
    }
    return false;
}

}  // namespace registry
