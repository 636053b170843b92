// SPDX-License-Identifier: MIT
#pragma once
// The utility's save of the cache pair: under its own lock (SaveLock.h), and, unless told to
// replace whatever is there, only over the cache it loaded. The host keeps no lock and may
// rewrite the pair while the window is open; such a change is noticed here and not overwritten
// without the user's word.

#include <optional>
#include <string>

#include "CacheStore.h"

namespace cache {

// True when the cache file on disk is the version given: the same stamp (change time included,
// and not too recent to vouch), or other bytes with the same digest. Also true where a folder or device
// stands in the file's place, so that the save meets it and says why it cannot write.
bool stillOnDisk(const CacheVersion& version, const std::string& cachePath);

struct UtilitySaveResult {
    bool changedOnDisk = false;  // nothing was written: the cache is not the one expected
    std::optional<SaveFailure> failure;
    std::optional<CacheVersion> written;  // the new pair is in place (maybe not yet durable)
};

// expected: the version the utility loaded or last wrote; none to replace whatever is there.
UtilitySaveResult saveAsUtility(const plist::Dictionary* cacheDictionary, const std::string& cachePath,
    const std::string& checksumPath, const std::optional<CacheVersion>& expected);

}  // namespace cache
