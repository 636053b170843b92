// SPDX-License-Identifier: MIT
#include "CacheOpening.h"

#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "FileBytes.h"
#include "PlistFile.h"

namespace cache {

namespace {

// The host renames its two files one after the other: a mismatched pair whose stamps stood
// still this long, with no sign of a save under way, is not being written.
constexpr auto kSettled = std::chrono::milliseconds(200);
constexpr auto kPause = std::chrono::milliseconds(10);
// A writer that never stops is not waited for longer than this.
constexpr auto kLongestWait = kWriterMayStillWrite + std::chrono::seconds(2);

std::int64_t nanoseconds(const struct timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// What stat says of one file: enough to see any change, the change time included, which no
// one can set back.
struct Seen {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    std::optional<std::int64_t> lastChange() const
    {
        return exists ? std::optional(std::max(modifiedNs, changedNs)) : std::nullopt;
    }
    friend bool operator==(const Seen&, const Seen&) = default;
};

Seen look(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {
        true, info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

struct PairSeen {
    Seen cache;
    Seen checksum;
    PairTimes times() const { return {cache.lastChange(), checksum.lastChange()}; }
    friend bool operator==(const PairSeen&, const PairSeen&) = default;
};

PairSeen lookAtPair(const std::string& cachePath, const std::string& checksumPath)
{
    return {look(cachePath), look(checksumPath)};
}

struct PairRead {
    std::optional<plist::Data> cacheBytes;
    std::optional<plist::Data> checksum;
    CacheVersion version;
    bool tooLarge = false;
    PairSeen before;
    PairSeen after;

    bool steady() const { return before == after; }  // neither file changed while read
    bool matches() const
    {
        return version.digest && checksum
            && plist::Data(version.digest->begin(), version.digest->end()) == *checksum;
    }
};

PairRead readPair(const std::string& cachePath, const std::string& checksumPath)
{
    PairRead read;
    read.before = lookAtPair(cachePath, checksumPath);
    read.version.stampTakenAtNs = bundle::wallClockNs();
    read.version.stamp = bundle::fileStamp(cachePath);
    bundle::FileRead file = bundle::readFile(cachePath, kMaxCacheFileSize);
    if (file) {
        read.cacheBytes = std::move(*file);
        read.version.digest = digestOf(read.cacheBytes);
    } else if (file.error() == bundle::FileReadError::TooLarge) {
        // Too large to load, but its checksum may well describe it: then it is the host's.
        read.tooLarge = true;
        read.version.digest = cacheDigest(cachePath);
    } else {
        read.version.digest = digestOf(std::nullopt);
    }
    read.checksum = bundle::readFileBytes(checksumPath, kMaxChecksumFileSize);
    read.after = lookAtPair(cachePath, checksumPath);
    return read;
}

// Watches the stamps until the pair matches or has settled; the files are read again only when
// a change has come to rest where no save seems under way, or when the wait is over.
class SettleWatch {
public:
    SettleWatch(const std::string& cachePath, const std::string& checksumPath, PairRead& read)
        : mCachePath(cachePath),
          mChecksumPath(checksumPath),
          mRead(read),
          mLast(read.after),
          mLastRead(read.steady())
    { }

    // Watches until the pair has settled (true) or until the time given (false).
    bool watch(std::chrono::steady_clock::time_point until)
    {
        for (;;) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(kPause);
            if (step())
                return true;
        }
    }

private:
    bool step()
    {
        const PairSeen seen = lookAtPair(mCachePath, mChecksumPath);
        const auto now = std::chrono::steady_clock::now();
        if (!(seen == mLast)) {
            mLast = seen;
            mLastRead = false;
            mUnchangedSince = now;
        }
        const bool writing = mayStillBeWriting(seen.times(), bundle::wallClockNs());
        const bool timeUp = now - mBegan >= kLongestWait;
        if (!mLastRead && (!writing || timeUp)) {
            mRead = readPair(mCachePath, mChecksumPath);
            if (mRead.matches())
                return true;
            mLastRead = mRead.steady() && mRead.after == seen;
            if (!mLastRead) {
                mLast = mRead.after;
                mUnchangedSince = now;
            }
        }
        return timeUp || (mLastRead && !writing && now - mUnchangedSince >= kSettled);
    }

    const std::string& mCachePath;
    const std::string& mChecksumPath;
    PairRead& mRead;
    const std::chrono::steady_clock::time_point mBegan = std::chrono::steady_clock::now();
    PairSeen mLast;
    bool mLastRead;
    std::chrono::steady_clock::time_point mUnchangedSince = mBegan;
};

// Most waits end within this long, in place; only a longer one goes to the caller's runner.
constexpr auto kQuietWait = std::chrono::milliseconds(600);

PairRead readSettledPair(
    const std::string& cachePath, const std::string& checksumPath, const WaitRunner& runWait, bool& waited)
{
    PairRead read = readPair(cachePath, checksumPath);
    if (read.matches())
        return read;
    waited = waited || mayStillBeWriting(read.after.times(), bundle::wallClockNs());
    SettleWatch watch(cachePath, checksumPath, read);
    if (watch.watch(std::chrono::steady_clock::now() + kQuietWait))
        return read;
    const auto rest = [&watch] { watch.watch(std::chrono::steady_clock::time_point::max()); };
    if (runWait)
        runWait(rest);
    else
        rest();
    return read;
}

}  // namespace

bool mayStillBeWriting(const PairTimes& times, std::int64_t nowNs)
{
    if (!times.cacheChangedNs)
        return false;
    if (times.checksumChangedNs && *times.checksumChangedNs >= *times.cacheChangedNs)
        return false;
    const std::int64_t age = nowNs - *times.cacheChangedNs;
    const std::int64_t recent = std::chrono::nanoseconds(kWriterMayStillWrite).count();
    // A time in the future is a clock that was set back, not a save under way; a little is
    // the file system's coarse clock.
    return age < recent && age > -recent;
}

OpenedCache openCache(
    const std::string& cachePath, const std::string& checksumPath, OpenMode mode, const WaitRunner& runWait)
{
    OpenedCache opened;
    PairRead read = readPair(cachePath, checksumPath);
    // A dead writer's checksum that fits the cache in place completes its save: nothing to wait for.
    if (mode == OpenMode::MendFromLeftovers && !read.matches() && !read.tooLarge) {
        opened.mended = mendFromLeftovers(cachePath, checksumPath, MendWays::ForwardOnly);
        if (opened.mended != Mending::None)
            read = readPair(cachePath, checksumPath);
    }
    if (!read.matches())
        read = readSettledPair(cachePath, checksumPath, runWait, opened.waitedForWriter);
    if (mode == OpenMode::MendFromLeftovers && !read.tooLarge) {
        if (!read.matches()) {
            opened.mended = mendFromLeftovers(cachePath, checksumPath);
            if (opened.mended != Mending::None)
                read = readSettledPair(cachePath, checksumPath, runWait, opened.waitedForWriter);
        } else {
            const PairSeen whole = read.after;
            removeDeadLeftovers(
                cachePath, checksumPath, [&] { return lookAtPair(cachePath, checksumPath) == whole; });
        }
    }
    opened.verified = read.matches();
    opened.tooLarge = read.tooLarge;
    if (read.cacheBytes)
        opened.dictionary = plist::parseDictionary(*read.cacheBytes).value_or(nullptr);
    opened.version = read.version;
    return opened;
}

}  // namespace cache
