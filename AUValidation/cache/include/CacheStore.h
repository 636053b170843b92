// SPDX-License-Identifier: MIT
#pragma once
// The host's component cache and its checksum file: where they live, loading, verifying and
// writing them. The checksum is the MD5 of the cache file's bytes followed by the salt shared
// with the host, taken from exactly the bytes read or written.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "FileStamp.h"
#include "FileWriteError.h"
#include "PlistValue.h"

namespace cache {

inline constexpr const char* kCacheFile = "~/Library/Caches/Kalto/com.orvex.KaltoAudioUnits.plist";
inline constexpr const char* kChecksumFile = "~/Library/Caches/Kalto/.com.orvex.KaltoAudioUnitsCS";
inline constexpr const char* kAudioUnitTableKey = "AudioUnitTable";

// Larger files are not read: the cache of 300,000 components fits well within its limit,
// and a checksum is 16 bytes (a little more is read so that a wrong length still shows).
inline constexpr std::uint64_t kMaxCacheFileSize = 256ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxChecksumFileSize = 4096;

using Digest = std::array<std::uint8_t, 16>;

// Both paths with "~" expanded for the current user.
std::string cacheFilePath();
std::string checksumFilePath();

// The salt text of this build.
std::string_view salt();

// MD5 over the cache bytes and the salt; over zero bytes when there are none (the file could
// not be read); nothing when MD5 itself fails.
std::optional<Digest> digestOf(const std::optional<plist::Data>& cacheBytes);
// The same for the cache file as it stands on disk.
std::optional<Digest> cacheDigest(const std::string& cachePath);

// The cache dictionary, or none when the file is absent, unreadable, malformed or not a
// dictionary at its top level.
plist::DictionaryRef loadCache(const std::string& cachePath);

// True when the checksum file holds exactly the 16 digest bytes of the cache file.
bool verifyCache(const std::string& cachePath, const std::string& checksumPath);

// Start-up: the cache file is read once; the dictionary is parsed from those bytes and the
// checksum is checked against the digest of the same bytes.
struct LoadedCache {
    plist::DictionaryRef dictionary;  // none as for loadCache
    bool verified = false;  // as for verifyCache
};
LoadedCache loadAndVerifyCache(const std::string& cachePath, const std::string& checksumPath);

// The cache file as it was read or written: its stamp and the digest of its bytes (that of zero
// bytes when there was no file), to tell later whether another writer has replaced it.
// The stamp alone vouches for the file only when it was not too recent when taken (see
// FileStamp.h); otherwise the digest decides.
struct CacheVersion {
    bundle::FileStamp stamp;
    std::int64_t stampTakenAtNs = 0;  // wallClockNs when the stamp was taken
    std::optional<Digest> digest;
};

// Why a save did not complete: the file that could not be written and the reason, for the user.
struct SaveFailure : bundle::FileWriteError {
    // The cache has no file form that reads back as it is (too large as XML, say): no later save
    // of the same list can succeed, whatever becomes of the disk or the folder.
    bool lasting = false;
};

// Writes the cache (when there is one) as an XML property list and the checksum of those
// bytes; without a cache, the checksum of the cache file as it stands. Both new files are
// written and synced under temporary names first, the old cache is kept aside, then both are
// renamed into place back to back: a failure anywhere up to the second rename leaves both old
// files as they were. Only then is the folder synced; when that fails the new pair is in place
// but may not survive a power loss, and that is reported too. A cache or checksum that is a
// symbolic link is written through only to a regular file. Nothing when both files are in
// place and synced. Once both are in place, written (when given) holds the cache's version.
[[nodiscard]] std::optional<SaveFailure> writeCacheAndChecksum(const plist::Dictionary* cacheDictionary,
    const std::string& cachePath, const std::string& checksumPath, CacheVersion* written = nullptr);

}  // namespace cache
