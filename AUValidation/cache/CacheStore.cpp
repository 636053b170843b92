// SPDX-License-Identifier: MIT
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

namespace {

// MD5 over pieces handed in one after another.
class Md5 {
public:
    Md5()
        : mContext(EVP_MD_CTX_new()),
          mOk(mContext != nullptr && EVP_DigestInit_ex(mContext, EVP_md5(), nullptr) == 1)
    { }
    ~Md5() { EVP_MD_CTX_free(mContext); }
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void add(const void* bytes, std::size_t count)
    {
        mOk = mOk && EVP_DigestUpdate(mContext, bytes, count) == 1;
    }
    std::optional<Digest> finish()
    {
        Digest digest{};
        unsigned int length = 0;
        if (!mOk || EVP_DigestFinal_ex(mContext, digest.data(), &length) != 1 || length != digest.size())
            return std::nullopt;
        return digest;
    }

private:
    EVP_MD_CTX* mContext;
    bool mOk;
};

std::optional<Digest> digestOfBytes(const plist::Data& cacheBytes)
{
    Md5 md5;
    md5.add(cacheBytes.data(), cacheBytes.size());
    md5.add(salt().data(), salt().size());
    return md5.finish();
}

}  // namespace

std::optional<Digest> digestOf(const std::optional<plist::Data>& cacheBytes)
{
    return cacheBytes ? digestOfBytes(*cacheBytes) : Md5().finish();
}

std::optional<Digest> cacheDigest(const std::string& cachePath)
{
    // Streamed, with no size limit: a file too large to load still has its own digest.
    Md5 md5;
    const auto error = bundle::readFileInPieces(
        cachePath, [&](const std::uint8_t* bytes, std::size_t count) { md5.add(bytes, count); });
    if (error == bundle::FileReadError::Absent)
        return Md5().finish();
    if (error)
        return std::nullopt;  // no bytes that a checksum could describe
    md5.add(salt().data(), salt().size());
    return md5.finish();
}

plist::DictionaryRef loadCache(const std::string& cachePath)
{
    return plist::readDictionaryFile(cachePath, kMaxCacheFileSize).value_or(nullptr);
}

namespace {

// The digest is worked out only when there is a checksum of its length to compare it with, so
// that a cache too large to load is read through only then.
template <typename DigestOfCache>
bool checksumMatches(DigestOfCache digestOfCache, const std::string& checksumPath)
{
    const auto stored = bundle::readFileBytes(checksumPath, kMaxChecksumFileSize);
    if (!stored || stored->size() != std::tuple_size_v<Digest>)
        return false;
    const std::optional<Digest> digest = digestOfCache();
    return digest && std::equal(digest->begin(), digest->end(), stored->begin());
}

std::string refusalReason(plist::WriteRefusal refusal)
{
    switch (refusal) {
    case plist::WriteRefusal::TooLarge:
        return "Written as a property list the cache would be larger than "
            + std::to_string(kMaxCacheFileSize >> 20) + " MiB, too large to be read again.";
    case plist::WriteRefusal::ReadsBackOtherwise:
        return "The cache written as a property list would not read back as it is.";
    case plist::WriteRefusal::NoWrittenForm:
        break;
    }
    return "The cache cannot be written as a property list.";
}

}  // namespace

bool verifyCache(const std::string& cachePath, const std::string& checksumPath)
{
    return checksumMatches([&] { return cacheDigest(cachePath); }, checksumPath);
}

LoadedCache loadAndVerifyCache(const std::string& cachePath, const std::string& checksumPath)
{
    const bundle::FileRead read = bundle::readFile(cachePath, kMaxCacheFileSize);
    LoadedCache loaded;
    if (!read) {
        // No cache; the checksum may still describe what is there, too large to load or not.
        loaded.verified = checksumMatches([&] { return cacheDigest(cachePath); }, checksumPath);
        return loaded;
    }
    loaded.dictionary = plist::parseDictionary(*read).value_or(nullptr);
    loaded.verified = checksumMatches([&] { return digestOfBytes(*read); }, checksumPath);
    return loaded;
}

std::optional<SaveFailure> writeCacheAndChecksum(const plist::Dictionary* cacheDictionary,
    const std::string& cachePath, const std::string& checksumPath, CacheVersion* written)
{
    CacheVersion version;
    std::optional<bundle::StagedFile> cacheFile;
    std::optional<Digest> digest;
    if (cacheDictionary != nullptr) {
        // Only what this reader reads back as the same tree is written. The digest is taken of
        // the bytes while the writer makes them, which are the bytes staged below.
        Md5 md5;
        const auto serialized = plist::serializeXmlFile(*cacheDictionary, kMaxCacheFileSize,
            [&md5](const std::uint8_t* bytes, std::size_t count) { md5.add(bytes, count); });
        if (!serialized)
            return SaveFailure{{cachePath, refusalReason(serialized.error())}, true};
        auto staged = bundle::StagedFile::stage(cachePath, *serialized);
        if (!staged)
            return SaveFailure{staged.error(), false};
        cacheFile.emplace(std::move(*staged));
        md5.add(salt().data(), salt().size());
        digest = md5.finish();
        version.stamp = cacheFile->stamp();
    } else {
        version.stampTakenAtNs = bundle::wallClockNs();
        version.stamp = bundle::fileStamp(cachePath);
        digest = cacheDigest(cachePath);
    }
    version.digest = digest;
    if (!digest)
        return SaveFailure{{checksumPath, "The checksum could not be computed."}, false};

    auto stagedChecksum
        = bundle::StagedFile::stage(checksumPath, plist::Data(digest->begin(), digest->end()));
    if (!stagedChecksum)
        return SaveFailure{stagedChecksum.error(), false};
    bundle::StagedFile& checksumFile = *stagedChecksum;

    // Both new files are complete on disk; only the two renames remain, back to back.
    // A cache that could not be put back must not be replaced: the checksum's rename may fail.
    if (cacheFile) {
        if (auto error = cacheFile->keepOldForRevert())
            return SaveFailure{*error, false};
        if (auto error = cacheFile->commit())
            return SaveFailure{*error, false};
    }
    if (auto error = checksumFile.commit()) {
        if (cacheFile)
            cacheFile->revert();
        return SaveFailure{*error, false};
    }
    if (cacheFile) {
        version.stampTakenAtNs = bundle::wallClockNs();
        version.stamp = cacheFile->stamp();  // taken again after the rename moved its change time on
    }
    if (written != nullptr)
        *written = version;
    // Only now, with both in place, are the renames made durable (both files share a folder
    // unless a link leads elsewhere).
    std::optional<bundle::FileWriteError> unsynced;
    if (cacheFile)
        unsynced = cacheFile->syncFolder();
    if (auto error = checksumFile.syncFolder(); error && !unsynced)
        unsynced = error;
    if (unsynced)
        return SaveFailure{*unsynced, false};
    return std::nullopt;
}

}  // namespace cache
