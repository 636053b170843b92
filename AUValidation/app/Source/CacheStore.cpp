/*
 * Reads, checks and writes the component cache together with its checksum. The digest is the
 * common step: verifying compares it with the stored bytes, and saving writes it out after the
 * cache. Both take the bytes from disk, so a digest describes the file and not a dictionary in
 * memory.
 */
#include "CacheStore.h"

#include <openssl/evp.h>

#include <algorithm>

#include "FileBytes.h"
#include "Paths.h"
#include "PlistFile.h"

namespace cache {

std::string cacheFilePath()
{
    return bundle::expandTilde(kCacheFile);
}
std::string checksumFilePath()
{
    return bundle::expandTilde(kChecksumFile);
}

std::string_view salt()
{
    return KALTO_CACHE_SALT;
}

std::optional<Digest> cacheDigest(const std::string& cachePath)
{
    plist::Data input;
    if (auto bytes = bundle::readFileBytes(cachePath)) {
        // The salt is added only after a successful read, so an unreadable file hashes no bytes at
        // all, not the salt alone.
        input = std::move(*bytes);
        const std::string_view saltText = salt();
        input.insert(input.end(), saltText.begin(), saltText.end());
    }
    Digest digest{};
    unsigned int digestLength = 0;
    if (EVP_Digest(input.data(), input.size(), digest.data(), &digestLength, EVP_md5(), nullptr) != 1
        || digestLength != digest.size())
        return std::nullopt;
    return digest;
}

plist::DictionaryRef loadCache(const std::string& cachePath)
{
    return plist::readDictionaryFile(cachePath).dictionary;
}

bool verifyCache(const std::string& cachePath, const std::string& checksumPath)
{
    const auto digest = cacheDigest(cachePath);
    const auto stored = bundle::readFileBytes(checksumPath);
    // The sizes must agree before the bytes are compared, or a short checksum file would be read
    // past its end.
    return digest && stored && stored->size() == digest->size()
        && std::equal(digest->begin(), digest->end(), stored->begin());
}

std::optional<SaveFailure> writeCacheAndChecksum(
    const plist::Dictionary* cacheDictionary, const std::string& cachePath, const std::string& checksumPath)
{
    // With no dictionary the existing file stays, and the checksum is taken over that.
    if (cacheDictionary != nullptr && !plist::writeXmlFile(*cacheDictionary, cachePath))
        return SaveFailure{cachePath, "The file could not be written."};
    const auto digest = cacheDigest(cachePath);
    if (!digest)
        return SaveFailure{checksumPath, "The checksum could not be computed."};
    if (!bundle::writeFileBytesAtomically(checksumPath, plist::Data(digest->begin(), digest->end())))
        return SaveFailure{checksumPath, "The file could not be written."};
    return std::nullopt;
}

}  // namespace cache
