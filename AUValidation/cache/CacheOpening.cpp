// SPDX-License-Identifier: MIT
#include "CacheOpening.h"

#include <chrono>
#include <thread>

#include "FileBytes.h"
#include "PlistFile.h"

namespace cache {

namespace {

// The host renames its two files one after the other, and may sync in between: a pair that
// stays the same, mismatched, for this long is not being written.
constexpr auto kSettled = std::chrono::milliseconds(200);
constexpr auto kPause = std::chrono::milliseconds(10);
// A writer that never stops is not waited for longer than this.
constexpr auto kLongestWait = std::chrono::seconds(3);

struct PairRead {
    std::optional<plist::Data> cacheBytes;
    std::optional<plist::Data> checksum;
    CacheVersion version;
    bool steady = false;  // the cache file did not change while it was read

    bool matches() const
    {
        return version.digest && checksum
            && plist::Data(version.digest->begin(), version.digest->end()) == *checksum;
    }
    bool sameAs(const PairRead& other) const
    {
        return version.stamp == other.version.stamp && version.digest == other.version.digest
            && checksum == other.checksum;
    }
};

PairRead readPair(const std::string& cachePath, const std::string& checksumPath)
{
    PairRead read;
    read.version.stamp = bundle::fileStamp(cachePath);
    read.cacheBytes = bundle::readFileBytes(cachePath, kMaxCacheFileSize);
    read.checksum = bundle::readFileBytes(checksumPath, kMaxChecksumFileSize);
    read.steady = bundle::fileStamp(cachePath) == read.version.stamp;
    read.version.digest = digestOf(read.cacheBytes);
    return read;
}

// Reads until the pair matches or has stayed the same for a while.
PairRead readSettledPair(const std::string& cachePath, const std::string& checksumPath)
{
    PairRead read = readPair(cachePath, checksumPath);
    const auto began = std::chrono::steady_clock::now();
    auto unchangedSince = began;
    while (!read.matches()) {
        std::this_thread::sleep_for(kPause);
        PairRead again = readPair(cachePath, checksumPath);
        const auto now = std::chrono::steady_clock::now();
        if (!again.steady || !again.sameAs(read))
            unchangedSince = now;
        read = std::move(again);
        if (read.matches() || now - unchangedSince >= kSettled || now - began >= kLongestWait)
            break;
    }
    return read;
}

}  // namespace

OpenedCache openCache(const std::string& cachePath, const std::string& checksumPath, OpenMode mode)
{
    PairRead read = readSettledPair(cachePath, checksumPath);
    OpenedCache opened;
    if (!read.matches() && mode == OpenMode::MendFromLeftovers) {
        opened.mended = mendFromLeftovers(cachePath, checksumPath);
        if (opened.mended != Mending::None)
            read = readSettledPair(cachePath, checksumPath);
    }
    opened.verified = read.matches();
    if (read.cacheBytes)
        opened.dictionary = plist::parseDictionary(*read.cacheBytes).value_or(nullptr);
    opened.version = read.version;
    return opened;
}

}  // namespace cache
