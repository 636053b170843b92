// SPDX-License-Identifier: MIT
#include "FileStamp.h"

#include <sys/stat.h>

#include <ctime>

namespace registry {

namespace {

std::int64_t nanoseconds(const timespec& time)
{
    // The cast comes first so that the multiplication is done in 64 bits even where time_t is
    // narrower.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

bool FileStamp::isFolder() const
{
    return type == S_IFDIR;
}

FileStamp stampOf(const std::string& path)
{
    struct stat info { };
    // Whatever the reason stat fails, the result is the all-zero stamp, for which exists() is
    // false.
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {static_cast<std::int64_t>(info.st_mode & S_IFMT), static_cast<std::int64_t>(info.st_dev),
        static_cast<std::int64_t>(info.st_ino), static_cast<std::int64_t>(info.st_nlink),
        static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

std::int64_t wallClockNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

bool isRecent(const FileStamp& stamp, std::int64_t takenAt)
{
    // With 50 ms of slack, a file modified at 1000 ms counts as recent when stamped at 1040 ms but
    // not at 1051 ms, provided its change time is as old.
    return stamp.exists()
        && (stamp.modifiedNs + kTimestampSlackNs >= takenAt
            || stamp.changedNs + kTimestampSlackNs >= takenAt);
}

}  // namespace registry
