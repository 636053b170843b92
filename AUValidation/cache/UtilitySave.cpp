// SPDX-License-Identifier: MIT
#include "UtilitySave.h"

#include "FileBytes.h"
#include "SaveLock.h"

namespace cache {

bool stillOnDisk(const CacheVersion& version, const std::string& cachePath)
{
    // The change time is in the stamp: a rewrite in place that puts the old modification time
    // back still shows. A stamp taken too soon after a change proves nothing; then the digest.
    if (bundle::stampVouchesFor({version.stamp, version.stampTakenAtNs}, cachePath))
        return true;
    // Something that is not a file at all is no list of Kalto's: the save meets it and says so.
    const bundle::FileRead read = bundle::readFile(cachePath, kMaxCacheFileSize);
    if (!read && read.error() == bundle::FileReadError::NotARegularFile)
        return true;
    // A file too large to read is not the one loaded, whatever a digest of nothing says.
    if (!read && read.error() == bundle::FileReadError::TooLarge)
        return false;
    return version.digest && digestOf(read ? std::optional(*read) : std::nullopt) == version.digest;
}

UtilitySaveResult saveAsUtility(const plist::Dictionary* cacheDictionary, const std::string& cachePath,
    const std::string& checksumPath, const std::optional<CacheVersion>& expected)
{
    UtilitySaveResult result;
    auto lock = SaveLock::take(cachePath);
    if (!lock) {
        result.failure = lock.error();
        return result;
    }
    if (expected && !stillOnDisk(*expected, cachePath)) {
        result.changedOnDisk = true;
        return result;
    }
    CacheVersion written;
    result.failure = writeCacheAndChecksum(cacheDictionary, cachePath, checksumPath, &written);
    // The digest is filled in only once both files are in place, so a failed folder sync returns a
    // failure and the new version together.
    if (written.digest)
        result.written = written;
    return result;
}

}  // namespace cache
