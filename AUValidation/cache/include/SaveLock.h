// SPDX-License-Identifier: MIT
#pragma once
// The utility's own lock around writing the cache pair, so that two running utilities never
// interleave their renames (which leaves one's cache beside the other's checksum). It is a
// lock on the cache's folder: no file is created for it, and the host, which does not take it,
// writes by its own rules as before.

#include <optional>
#include <string>

#include "CacheStore.h"
#include "Expected.h"

namespace cache {

class SaveLock {
public:
    // Waits a while for another utility's save to end. Where the folder cannot be locked at
    // all (it is missing, or its file system has no locks) the save goes ahead unlocked and
    // meets the real error, if any, itself.
    static bundle::Expected<SaveLock, SaveFailure> take(const std::string& cachePath);
    // Only when no other utility holds it now; none otherwise, or where there is no lock to take.
    static std::optional<SaveLock> tryTake(const std::string& cachePath);

    SaveLock(SaveLock&& other) noexcept;
    SaveLock& operator=(SaveLock&& other) noexcept;
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock();

private:
    explicit SaveLock(int fd) : mFd(fd) { }
    int mFd = -1;
};

}  // namespace cache
