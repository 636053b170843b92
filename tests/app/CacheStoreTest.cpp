/*
 * Checks the rule that ties a cache file to its checksum file: the digest is the MD5 of the file's
 * bytes followed by a salt, and the pair holds only when the checksum file is exactly that digest.
 * The expected digests are computed here with OpenSSL, apart from the code under test. Each test
 * works in a TestHome of its own, and the save tests check the pair, or the failure, that a save
 * leaves.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "CacheBuilder.h"
#include "CacheStore.h"
#include "TestHome.h"

namespace {

cache::Digest md5Of(const std::string& bytes)
{
    // EVP_Digest is not told the size of the buffer, so Digest must have room for MD5's 16 bytes.
    cache::Digest digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    return digest;
}

plist::Data bytesOf(const cache::Digest& digest)
{
    return plist::Data(digest.begin(), digest.end());
}

// Goes past the plist writer, so a test can store bytes that are no valid plist, or none.
void writeRaw(const std::string& path, const std::string& bytes)
{
    bundle::writeFileBytesAtomically(path, plist::Data(bytes.begin(), bytes.end()));
}

}  // namespace

TEST(CacheDigest, CoversTheFileBytesUnchangedThenTheSalt)
{
    TestHome home;
    const std::string salt(cache::salt());
    EXPECT_EQ(cache::cacheDigest(home.cachePath()), md5Of("")) << "absent file: zero bytes, no salt";

    writeRaw(home.cachePath(), "");
    EXPECT_EQ(cache::cacheDigest(home.cachePath()), md5Of(salt)) << "empty file: the salt alone";

    // FF and 80 are not valid UTF-8 here, so a digest taken over decoded text would differ.
    const std::string highBytes = "<plist>\xC3\xA9\xFF\x80</plist>";
    writeRaw(home.cachePath(), highBytes);
    EXPECT_EQ(cache::cacheDigest(home.cachePath()), md5Of(highBytes + salt));
}

TEST(CacheVerify, HoldsOnlyForExactlyTheSixteenDigestBytes)
{
    TestHome home;
    home.writeCache(*makeCache({makeEntry({"Reverb", "Acme"})}));
    const plist::Data digest = bytesOf(*cache::cacheDigest(home.cachePath()));

    plist::Data flipped = digest;
    flipped[7] ^= 1;
    plist::Data shorter(digest.begin(), digest.end() - 1);
    plist::Data longer = digest;
    // Catches a comparison that looks only at the first 16 bytes.
    longer.push_back(0);
    const struct {
        const char* what;
        std::optional<plist::Data> checksum;
        bool holds;
    } cases[] = {
        {"matching", digest, true},
        {"one bit off", flipped, false},
        {"15 bytes", shorter, false},
        {"17 bytes starting with the digest", longer, false},
        {"absent", std::nullopt, false},
    };
    for (const auto& c : cases) {
        // Clears the previous row's checksum; without this the "absent" row would find the 17-byte
        // one.
        QFile::remove(QString::fromStdString(home.checksumPath()));
        if (c.checksum)
            home.writeChecksumBytes(*c.checksum);
        EXPECT_EQ(cache::verifyCache(home.cachePath(), home.checksumPath()), c.holds) << c.what;
    }
}

TEST(CacheSave, WritesTheChecksumOfTheFileOnDisk)
{
    TestHome home;
    const auto cacheDictionary = makeCache({makeEntry({"Reverb", "Acme"})});
    cacheDictionary->set("HostSettings", plist::Value::string("kept"));
    // The result is the failure, so false means that the save succeeded.
    EXPECT_FALSE(cache::writeCacheAndChecksum(cacheDictionary.get(), home.cachePath(), home.checksumPath()));

    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
    EXPECT_EQ(*home.cacheOnDisk(), *cacheDictionary);
}

TEST(CacheSave, WithoutACacheWritesNoCacheFileButTheChecksumOfWhatIsThere)
{
    TestHome home;
    EXPECT_FALSE(cache::writeCacheAndChecksum(nullptr, home.cachePath(), home.checksumPath()));
    EXPECT_FALSE(home.cacheFileExists());
    EXPECT_EQ(home.checksumOnDisk(), bytesOf(md5Of("")));
}

TEST(CacheSave, IntoAMissingFolderCreatesNothing)
{
    TestHome home;
    QDir(QString::fromStdString(home.path() + "/Library/Caches/Kalto")).removeRecursively();
    // The temporary from makeCache lives until the end of this statement, so the raw pointer stays
    // valid during the call.
    const auto failure
        = cache::writeCacheAndChecksum(makeCache({}).get(), home.cachePath(), home.checksumPath());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->path, home.cachePath());
    EXPECT_FALSE(QDir(QString::fromStdString(home.path() + "/Library/Caches/Kalto")).exists());
}
