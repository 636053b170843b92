// SPDX-License-Identifier: MIT
#include "FileStamp.h"

#include <sys/stat.h>

#include <ctime>

namespace bundle {

namespace {

// Seconds are widened before multiplying, so the product is computed in 64 bits: 2 s and 5 ns give
// 2,000,000,005.
std::int64_t nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStamp stampOf(const struct stat& info)
{
    // The values are positional and must follow the order of FileStamp's members. The mask drops
    // the permission bits, so a chmod shows only through the change time.
    return {static_cast<std::int64_t>(info.st_mode & S_IFMT), static_cast<std::int64_t>(info.st_dev),
        static_cast<std::int64_t>(info.st_ino), static_cast<std::int64_t>(info.st_nlink),
        static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

}  // namespace

bool FileStamp::isFolder() const
{
    return type == S_IFDIR;
}

bool FileStamp::isRegularFile() const
{
    return type == S_IFREG;
}

// Any failure of stat, not just a missing file, gives the empty stamp whose type is 0.
FileStamp fileStamp(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 ? stampOf(info) : FileStamp{};
}

FileStamp fileStampOf(int fd)
{
    struct stat info { };
    return ::fstat(fd, &info) == 0 ? stampOf(info) : FileStamp{};
}

std::int64_t wallClockNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// With a slack of 50,000,000, a stamp taken at 1,000,000,000 is recent if either time is
// 950,000,000 or later; times ahead of the clock count too.
bool isRecent(const FileStamp& stamp, std::int64_t takenAtNs)
{
    return stamp.exists()
        && (stamp.modifiedNs + kTimestampSlackNs >= takenAtNs
            || stamp.changedNs + kTimestampSlackNs >= takenAtNs);
}

TakenStamp takeFileStamp(const std::string& path)
{
    // The clock first: a change made after it shows as recent, never as settled.
    const std::int64_t takenAt = wallClockNs();
    return {fileStamp(path), takenAt};
}

// Without the exists test, a file absent then and now would compare equal and be vouched for.
// Recency is judged at the recorded moment, so waiting never turns a recent stamp into a settled
// one.
bool stampVouchesFor(const TakenStamp& recorded, const std::string& path)
{
    return recorded.stamp.exists() && !isRecent(recorded.stamp, recorded.takenAtNs)
        && fileStamp(path) == recorded.stamp;
}

}  // namespace bundle
