#pragma once
// The host's component cache and its checksum file: where they live, loading, verifying and
// writing them. The checksum is the MD5 of the cache file's bytes followed by the salt shared
// with the host, always computed from the file as it stands on disk.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "PlistValue.h"

namespace cache {

inline constexpr const char* kCacheFile = "~/Library/Caches/Kalto/com.orvex.KaltoAudioUnits.plist";
inline constexpr const char* kChecksumFile = "~/Library/Caches/Kalto/.com.orvex.KaltoAudioUnitsCS";
inline constexpr const char* kAudioUnitTableKey = "AudioUnitTable";

using Digest = std::array<std::uint8_t, 16>;

// Both paths with "~" expanded for the current user.
std::string cacheFilePath();
std::string checksumFilePath();

// The salt text of this build.
std::string_view salt();

// MD5 over the file's bytes and the salt; over zero bytes when the file cannot be read;
// nothing when MD5 itself fails.
std::optional<Digest> cacheDigest(const std::string& cachePath);

// The cache dictionary, or none when the file is absent, unreadable, malformed or not a
// dictionary at its top level.
plist::DictionaryRef loadCache(const std::string& cachePath);

// True when the checksum file holds exactly the 16 digest bytes of the cache file.
bool verifyCache(const std::string& cachePath, const std::string& checksumPath);

// Why a save did not complete: the file that could not be written and the reason, for the user.
struct SaveFailure {
    std::string path;
    std::string reason;
};

// Writes the cache (when there is one) as an XML property list, then the checksum of the file
// as it now stands on disk (when there is a digest). Both writes are atomic; a failed write
// leaves the file it was meant to replace as it was. Nothing when both files are in place.
[[nodiscard]] std::optional<SaveFailure> writeCacheAndChecksum(
    const plist::Dictionary* cacheDictionary, const std::string& cachePath, const std::string& checksumPath);

}  // namespace cache
