// SPDX-License-Identifier: MIT
#pragma once
// What tells one version of a file or folder from another without reading it: its type,
// identity, link count, size, modification time and change time, each taken through symbolic
// links. The change time is the kernel's own (no one can set it back, as a copy that restores
// the modification time does), and a rename moves it on, so the stamp of a staged file is
// taken again once it is in place.
//
// A stamp vouches for a file only when it is not too recent: file times advance in coarse
// steps, so a second change made within one step of the first may leave the stamp as it was.

#include <array>
#include <cstdint>
#include <string>

namespace bundle {

struct FileStamp {
    std::int64_t type = 0;  // the stat mode's file type; 0: nothing there
    std::int64_t device = 0;
    std::int64_t inode = 0;
    std::int64_t links = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool exists() const { return type != 0; }
    bool isFolder() const;
    bool isRegularFile() const;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;

    // The fields in a fixed order, for a stamp kept in a file.
    using Fields = std::array<std::int64_t, 7>;
    Fields fields() const { return {type, device, inode, links, size, modifiedNs, changedNs}; }
    static FileStamp fromFields(const Fields& f) { return {f[0], f[1], f[2], f[3], f[4], f[5], f[6]}; }
};

// The stamp of what the path leads to; one that does not exist when nothing is there.
FileStamp fileStamp(const std::string& path);
// The stamp of an open file.
FileStamp fileStampOf(int fd);

// The wall clock in nanoseconds, as file times are kept.
std::int64_t wallClockNs();

// A change made within this long after a file's last one may leave its stamp as it was.
inline constexpr std::int64_t kTimestampSlackNs = 50'000'000;

// Whether a stamp taken at takenAtNs (wallClockNs) is too recent to vouch for the file later:
// its modification or change time lies within the slack of that moment.
bool isRecent(const FileStamp& stamp, std::int64_t takenAtNs);

// A stamp with the moment it was taken.
struct TakenStamp {
    FileStamp stamp;
    std::int64_t takenAtNs = 0;
    friend bool operator==(const TakenStamp&, const TakenStamp&) = default;
};
TakenStamp takeFileStamp(const std::string& path);

// Whether the file at path is, without reading it, the one recorded: the recorded stamp was
// settled when taken and the file's stamp now is the same. False means "read it to know".
bool stampVouchesFor(const TakenStamp& recorded, const std::string& path);

}  // namespace bundle
