#include "CacheStore.h"

#include <openssl/evp.h>

#include <algorithm>

#include "FileBytes.h"
#include "Paths.h"
#include "PlistFile.h"
#include "StagedFile.h"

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

std::optional<Digest> digestOf(const std::optional<plist::Data>& cacheBytes)
{
    plist::Data input;
    if (cacheBytes) {
        input.reserve(cacheBytes->size() + salt().size());
        input.assign(cacheBytes->begin(), cacheBytes->end());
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

std::optional<Digest> cacheDigest(const std::string& cachePath)
{
    return digestOf(bundle::readFileBytes(cachePath, kMaxCacheFileSize));
}

plist::DictionaryRef loadCache(const std::string& cachePath)
{
    return plist::readDictionaryFile(cachePath, kMaxCacheFileSize).dictionary;
}

namespace {

bool checksumMatches(const std::optional<Digest>& digest, const std::string& checksumPath)
{
    const auto stored = bundle::readFileBytes(checksumPath, kMaxChecksumFileSize);
    return digest && stored && stored->size() == digest->size()
        && std::equal(digest->begin(), digest->end(), stored->begin());
}

}  // namespace

bool verifyCache(const std::string& cachePath, const std::string& checksumPath)
{
    return checksumMatches(cacheDigest(cachePath), checksumPath);
}

LoadedCache loadAndVerifyCache(const std::string& cachePath, const std::string& checksumPath)
{
    const std::optional<plist::Data> bytes = bundle::readFileBytes(cachePath, kMaxCacheFileSize);
    LoadedCache loaded;
    if (bytes)
        loaded.dictionary = plist::parseDictionary(*bytes).dictionary;
    loaded.verified = checksumMatches(digestOf(bytes), checksumPath);
    return loaded;
}

std::optional<SaveFailure> writeCacheAndChecksum(
    const plist::Dictionary* cacheDictionary, const std::string& cachePath, const std::string& checksumPath)
{
    std::optional<bundle::StagedFile> cacheFile;
    std::optional<Digest> digest;
    if (cacheDictionary != nullptr) {
        const std::optional<plist::Data> bytes = plist::serializeXml(*cacheDictionary);
        if (!bytes)
            return SaveFailure{cachePath, "The cache cannot be written as a property list."};
        auto staged = bundle::StagedFile::stage(cachePath, *bytes);
        if (!staged)
            return staged.error();
        cacheFile.emplace(std::move(*staged));
        digest = digestOf(bytes);
    } else {
        digest = cacheDigest(cachePath);
    }
    if (!digest)
        return SaveFailure{checksumPath, "The checksum could not be computed."};

    auto stagedChecksum
        = bundle::StagedFile::stage(checksumPath, plist::Data(digest->begin(), digest->end()));
    if (!stagedChecksum)
        return stagedChecksum.error();
    bundle::StagedFile& checksumFile = *stagedChecksum;

    // Both new files are complete on disk; only the two renames remain, back to back.
    if (cacheFile) {
        cacheFile->keepOldForRevert();
        if (auto error = cacheFile->commit())
            return error;
    }
    if (auto error = checksumFile.commit()) {
        if (cacheFile)
            cacheFile->revert();
        return error;
    }
    // Only now, with both in place, are the renames made durable.
    if (cacheFile)
        cacheFile->syncFolder();
    checksumFile.syncFolder();
    return std::nullopt;
}

}  // namespace cache
