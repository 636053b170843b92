// SPDX-License-Identifier: MIT
#pragma once
// What tells one version of a file from another without reading it: the file's identity, size
// and modification time. A rename keeps them, so the stamp of a staged file is the stamp of
// the file it becomes.

#include <cstdint>
#include <string>

namespace bundle {

struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of what the path leads to; one that does not exist when nothing is there.
FileStamp fileStamp(const std::string& path);
// The stamp of an open file.
FileStamp fileStampOf(int fd);

}  // namespace bundle
