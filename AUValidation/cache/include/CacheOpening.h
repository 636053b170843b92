// SPDX-License-Identifier: MIT
#pragma once
// The cache pair as the utility opens it. The host may be rewriting both files at that moment:
// it renames its new cache into place, may take its time (reading the new file back for its
// digest, syncing), and only then renames the new checksum. A mismatch is therefore final only
// when nothing says a save is still under way: the pair's stamps have stood still for a while,
// and the cache is not both newer than the checksum and changed within the last few seconds.
// Meanwhile only the stamps are watched; the files are read again once they have settled.
// A mismatch that stays may be a save cut short between its renames; when a dead writer's
// leftovers complete it, that pair is put in place (see PairMending.h) instead of the table
// being given up.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "CacheStore.h"
#include "PairMending.h"

namespace cache {

struct OpenedCache {
    plist::DictionaryRef dictionary;  // none as for loadCache
    bool verified = false;  // the checksum matched these bytes
    bool tooLarge = false;  // the cache is larger than kMaxCacheFileSize: verified, never parsed
    bool waitedForWriter = false;  // the pair was seen in the middle of a save first
    Mending mended = Mending::None;  // how the pair was put right first, if it was
    CacheVersion version;  // of the bytes the dictionary was read from
};

enum class OpenMode { MendFromLeftovers, ReadOnly };

// Runs the wait for a pair that is being written; the caller may run it off its own thread
// (to keep a window drawn) but must return only once it has ended. None: run it in place.
using WaitRunner = std::function<void(const std::function<void()>& wait)>;

OpenedCache openCache(const std::string& cachePath, const std::string& checksumPath, OpenMode mode,
    const WaitRunner& runWait = nullptr);

// A save of the host may still be under way while the cache is newer than the checksum (or
// the checksum is missing) and the cache changed this recently.
inline constexpr std::chrono::seconds kWriterMayStillWrite{10};

// What the wait looks at: when each file last changed (the later of its modification and
// change times, in nanoseconds since the epoch), or none when it is not there.
struct PairTimes {
    std::optional<std::int64_t> cacheChangedNs;
    std::optional<std::int64_t> checksumChangedNs;
};
bool mayStillBeWriting(const PairTimes& times, std::int64_t nowNs);

}  // namespace cache
