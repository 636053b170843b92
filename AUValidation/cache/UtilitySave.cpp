// SPDX-License-Identifier: MIT
#include "UtilitySave.h"

#include "FileBytes.h"
#include "SaveLock.h"

namespace cache {

bool stillOnDisk(const CacheVersion& version, const std::string& cachePath)
{
    if (bundle::fileStamp(cachePath) == version.stamp)
        return true;
    // Something that is not a file at all is no list of Kalto's: the save meets it and says so.
    const bundle::FileRead read = bundle::readFile(cachePath, kMaxCacheFileSize);
    if (!read && read.error() == bundle::FileReadError::NotARegularFile)
        return true;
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
    if (written.digest)
        result.written = written;
    return result;
}

}  // namespace cache
