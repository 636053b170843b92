// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: what a file or folder looked like when it was read. A bundle added,
// removed or renamed in a folder changes the folder's stamp; rewriting a file in place, putting
// another in its place, mounting over it or changing where a symbolic link on its path leads
// changes the file's.

#include <array>
#include <cstdint>
#include <string>

namespace registry {

struct FileStamp {
    std::int64_t type = 0;  // the stat mode's file type, through symbolic links; 0: nothing there
    std::int64_t device = 0;
    std::int64_t inode = 0;
    std::int64_t links = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool exists() const { return type != 0; }
    bool isFolder() const;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;

    // The fields in the order the on-disk index keeps them.
    using Fields = std::array<std::int64_t, 7>;
    Fields fields() const { return {type, device, inode, links, size, modifiedNs, changedNs}; }
    static FileStamp fromFields(const Fields& f) { return {f[0], f[1], f[2], f[3], f[4], f[5], f[6]}; }
};

FileStamp stampOf(const std::string& path);

std::int64_t wallClockNs();

// File times advance in coarse steps: a change made within this long after a file's last one
// may leave its stamp as it was, so a stamp this recent when it was taken is not trusted.
inline constexpr std::int64_t kTimestampSlackNs = 50'000'000;

// Whether a stamp taken at takenAt (wall clock, ns) is too recent to be trusted later.
bool isRecent(const FileStamp& stamp, std::int64_t takenAt);

}  // namespace registry
