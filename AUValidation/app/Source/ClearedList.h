// SPDX-License-Identifier: MIT
#pragma once
// The pair a wipe replaces, kept in the utility's own store before the wipe writes anything, so
// that every wipe can be undone: the cache (a second link to it where the file system allows,
// else a copy) and its checksum, the newest few of them. Put back, the list is the window's
// again, saved with a checksum of its own.

#include <cstddef>
#include <optional>
#include <string>

#include "FileWriteError.h"
#include "OwnFileStore.h"
#include "PlistValue.h"

namespace cleared {

inline constexpr const char* kClearedFolder = "Cleared Lists";
inline constexpr std::size_t kKeptLists = 3;

// Keeps the cache at cachePath and the checksum at checksumPath under a name of its own, and
// lets the oldest beyond kKeptLists go. Nothing to keep (no cache file) is no failure.
std::optional<bundle::FileWriteError> keepPair(
    const OwnFileStore& store, const std::string& cachePath, const std::string& checksumPath);

// The newest kept list that reads as a cache with a table; none when there is none.
plist::DictionaryRef newestList(const OwnFileStore& store);

}  // namespace cleared
