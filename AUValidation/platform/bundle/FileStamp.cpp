// SPDX-License-Identifier: MIT
#include "FileStamp.h"

#include <sys/stat.h>

namespace bundle {

static FileStamp stampOf(const struct stat& info)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedSeconds = info.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = info.st_mtim.tv_nsec;
    return stamp;
}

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

}  // namespace bundle
