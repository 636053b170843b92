// SPDX-License-Identifier: MIT
#include "PairMending.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "CacheStore.h"
#include "FileBytes.h"
#include "Paths.h"
#include "SaveLock.h"
#include "StagedFile.h"

namespace cache {

namespace {

bool sameBytes(const std::optional<Digest>& digest, const std::optional<plist::Data>& checksum)
{
    // Two absent sides are no match, and since lengths are compared too, a checksum of 15 or 17
    // bytes fits nothing.
    return digest && checksum && plist::Data(digest->begin(), digest->end()) == *checksum;
}

// Files of a writer that still runs are left out, as it may be about to rename them itself.
std::vector<std::string> deadLeftovers(const std::string& target, bundle::Leftover::Kind kind)
{
    std::vector<std::string> paths;
    for (const bundle::Leftover& leftover : bundle::leftoversOf(target))
        if (leftover.kind == kind && !leftover.writerRuns)
            paths.push_back(leftover.path);
    return paths;
}

bool olderThan(const bundle::FileStamp& file, const bundle::FileStamp& other)
{
    return !file.exists() || (other.exists() && file.modifiedNs < other.modifiedNs);
}

bool anyDeadLeftover(const std::string& target)
{
    const std::vector<bundle::Leftover> leftovers = bundle::leftoversOf(target);
    return std::any_of(
        leftovers.begin(), leftovers.end(), [](const bundle::Leftover& l) { return !l.writerRuns; });
}

bool putInPlace(const std::string& leftover, const std::string& target)
{
    if (::rename(leftover.c_str(), target.c_str()) != 0)
        return false;
    // The rename is an entry in the folder, so the folder is synced to make it last. A failed sync
    // does not change the result: the file is in place either way.
    const std::string folder = bundle::deleteLastPathComponent(target);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

Mending mendUnlocked(const std::string& cachePath, const std::string& checksumPath, MendWays ways)
{
    const std::string cacheTarget = bundle::fileReplacedAt(cachePath);
    const std::string checksumTarget = bundle::fileReplacedAt(checksumPath);
    const std::optional<Digest> cacheInPlace = cacheDigest(cachePath);
    const std::optional<plist::Data> checksumInPlace
        = bundle::readFileBytes(checksumPath, kMaxChecksumFileSize);
    if (sameBytes(cacheInPlace, checksumInPlace))
        return Mending::None;

    // The save got as far as the cache: its checksum completes it.
    for (const std::string& staged : deadLeftovers(checksumTarget, bundle::Leftover::Kind::Staged))
        if (sameBytes(cacheInPlace, bundle::readFileBytes(staged, kMaxChecksumFileSize))
            && putInPlace(staged, checksumTarget))
            return Mending::ChecksumRolledForward;
    if (ways == MendWays::ForwardOnly)
        return Mending::None;
    // Otherwise the old cache it kept aside still fits the checksum in place, unless it is older
    // than the cache in place: then it is what an earlier save replaced.
    const bundle::FileStamp inPlace = bundle::fileStamp(cacheTarget);
    for (const std::string& kept : deadLeftovers(cacheTarget, bundle::Leftover::Kind::KeptOld))
        if (!olderThan(bundle::fileStamp(kept), inPlace) && sameBytes(cacheDigest(kept), checksumInPlace)
            && putInPlace(kept, cacheTarget))
            return Mending::CacheRolledBack;
    return Mending::None;
}

}  // namespace

Mending mendFromLeftovers(const std::string& cachePath, const std::string& checksumPath, MendWays ways)
{
    auto lock = SaveLock::take(cachePath);
    if (!lock)
        return Mending::None;  // another utility is saving; the pair it writes is whole
    const Mending mended = mendUnlocked(cachePath, checksumPath, ways);
    if (mended != Mending::None) {
        bundle::removeLeftovers(bundle::fileReplacedAt(cachePath));
        bundle::removeLeftovers(bundle::fileReplacedAt(checksumPath));
    }
    return mended;
}

void removeDeadLeftovers(const std::string& cachePath, const std::string& checksumPath,
    const std::function<bool()>& pairStillWhole)
{
    const std::string cacheTarget = bundle::fileReplacedAt(cachePath);
    const std::string checksumTarget = bundle::fileReplacedAt(checksumPath);
    if (!anyDeadLeftover(cacheTarget) && !anyDeadLeftover(checksumTarget))
        return;
    // Another utility saving now cleans up after itself; this start need not wait for it.
    const auto lock = SaveLock::tryTake(cachePath);
    if (!lock || !pairStillWhole())
        return;
    bundle::removeLeftovers(cacheTarget);
    bundle::removeLeftovers(checksumTarget);
}

}  // namespace cache
