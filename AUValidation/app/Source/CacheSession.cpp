// SPDX-License-Identifier: MIT
#include "CacheSession.h"

cache::OpenedCache CacheSession::open(cache::OpenMode mode, const cache::WaitRunner& runWait)
{
    cache::OpenedCache opened
        = cache::openCache(cache::cacheFilePath(), cache::checksumFilePath(), mode, runWait);
    mOnDisk = opened.version;
    mLeftAsFound = opened.tooLarge;
    return opened;
}

cache::UtilitySaveResult CacheSession::save(const plist::Dictionary* cacheDictionary, bool replace)
{
    if (mLeftAsFound)
        return {};
    cache::UtilitySaveResult result = cache::saveAsUtility(
        cacheDictionary, cache::cacheFilePath(), cache::checksumFilePath(), replace ? std::nullopt : mOnDisk);
    // Written, even if not yet durable: the next save compares against this file.
    if (!result.changedOnDisk && result.written)
        mOnDisk = result.written;
    return result;
}
