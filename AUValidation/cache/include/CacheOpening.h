// SPDX-License-Identifier: MIT
#pragma once
// The cache pair as the utility opens it. The host may be rewriting both files at that moment,
// so a cache and checksum that do not match are read again, briefly, until they match or stop
// changing: only a mismatch that stays is one. Such a mismatch may be a save cut short between
// its two renames; when a dead writer's leftovers make a matching pair, that pair is put in
// place (see PairMending.h) instead of the table being given up.

#include <optional>
#include <string>

#include "CacheStore.h"
#include "PairMending.h"

namespace cache {

struct OpenedCache {
    plist::DictionaryRef dictionary;  // none as for loadCache
    bool verified = false;  // the checksum matched these bytes
    Mending mended = Mending::None;  // how the pair was put right first, if it was
    CacheVersion version;  // of the bytes the dictionary was read from
};

enum class OpenMode { MendFromLeftovers, ReadOnly };

OpenedCache openCache(const std::string& cachePath, const std::string& checksumPath, OpenMode mode);

}  // namespace cache
