// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <openssl/evp.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CacheBuilder.h"
#include "CacheStore.h"
#include "PlistFile.h"
#include "TestHome.h"

namespace {

cache::Digest md5Of(const std::string& bytes)
{
    cache::Digest digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    return digest;
}

plist::Data bytesOf(const cache::Digest& digest)
{
    return plist::Data(digest.begin(), digest.end());
}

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
        std::filesystem::remove(home.checksumPath());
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
    std::filesystem::remove_all(home.path() + "/Library/Caches/Kalto");
    const auto failure
        = cache::writeCacheAndChecksum(makeCache({}).get(), home.cachePath(), home.checksumPath());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->path, home.cachePath());
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/Library/Caches/Kalto"));
}

namespace {

// The pair as the host left it, to compare against after a failed save.
struct OldPair {
    explicit OldPair(const TestHome& home)
    {
        home.writeCache(*makeCache({makeEntry({"Old", "Acme"})}));
        home.writeMatchingChecksum();
        cache = *bundle::readFileBytes(home.cachePath());
        checksum = *bundle::readFileBytes(home.checksumPath());
    }
    plist::Data cache;
    plist::Data checksum;
};

plist::DictionaryRef largerCache(int entries)
{
    std::vector<plist::DictionaryRef> list;
    for (int i = 0; i < entries; ++i)
        list.push_back(makeEntry({"New component " + std::to_string(i), "Acme"}));
    return makeCache(list);
}

// The names of a save's staged or set-aside files left in folder.
std::string leftoversIn(const std::string& folder)
{
    std::string left;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const std::string name = file.path().filename().string();
        if (name.find(".saving-") != std::string::npos || name.find(".old-") != std::string::npos)
            left += name + " ";
    }
    return left;
}

}  // namespace

// Whichever file cannot be written, neither is replaced: the pair on disk stays the old one.
TEST(CacheSave, AFailureOnEitherFileLeavesBothOldFiles)
{
    const struct {
        const char* what;
        bool onChecksum;  // else on the cache
        std::function<void(const std::string&)> plant;
    } cases[] = {
        {"checksum linked to a device", true,
            [](const std::string& p) { ::symlink("/dev/null", p.c_str()); }},
        {"checksum is a folder", true, [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"cache linked to a device", false, [](const std::string& p) { ::symlink("/dev/null", p.c_str()); }},
        {"cache is a FIFO", false, [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }},
    };
    for (const auto& c : cases) {
        TestHome home;
        const OldPair old(home);
        const std::string planted = c.onChecksum ? home.checksumPath() : home.cachePath();
        ASSERT_EQ(::unlink(planted.c_str()), 0);
        c.plant(planted);
        const auto failure
            = cache::writeCacheAndChecksum(largerCache(3).get(), home.cachePath(), home.checksumPath());
        ASSERT_TRUE(failure) << c.what;
        EXPECT_EQ(failure->path, planted) << c.what;
        EXPECT_EQ(failure->reason, "Not a regular file") << c.what;
        if (c.onChecksum)
            EXPECT_EQ(bundle::readFileBytes(home.cachePath()), old.cache) << c.what;
        else
            EXPECT_EQ(bundle::readFileBytes(home.checksumPath()), old.checksum) << c.what;
        EXPECT_EQ(leftoversIn(home.path() + "/Library/Caches/Kalto"), "") << c.what;
    }
}

TEST(CacheSave, WritesThroughLinksToRegularFilesAndKeepsTheLinks)
{
    TestHome home;
    const OldPair old(home);
    const std::string elsewhere = home.path() + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    for (const std::string& path : {home.cachePath(), home.checksumPath()}) {
        const std::string target = elsewhere + "/" + std::filesystem::path(path).filename().string();
        ASSERT_EQ(::rename(path.c_str(), target.c_str()), 0);
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    }
    const auto newCache = largerCache(2);
    EXPECT_FALSE(cache::writeCacheAndChecksum(newCache.get(), home.cachePath(), home.checksumPath()));
    EXPECT_TRUE(std::filesystem::is_symlink(home.cachePath()));
    EXPECT_TRUE(std::filesystem::is_symlink(home.checksumPath()));
    EXPECT_EQ(*home.cacheOnDisk(), *newCache);
    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
}

namespace {

// A small tmpfs mounted over a folder while the object lives (needs the right to mount).
struct SmallDisk {
    explicit SmallDisk(const std::string& at) : folder(at)
    {
        mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") == 0;
        if (!mounted)
            why = std::string("cannot mount a small tmpfs here (") + std::strerror(errno)
                + "); run as root to test a real disk that fills or turns read-only";
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2(folder.c_str(), MNT_DETACH);
    }
    bool remountReadOnly() const
    {
        return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k") == 0;
    }
    std::string folder;
    bool mounted = false;
    std::string why;
};

// A home whose cache folder is a small tmpfs that holds an old cache and its checksum.
class CacheSaveOnSmallDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!disk.mounted)
            GTEST_SKIP() << disk.why;
        old.emplace(home);
    }

    TestHome home;
    const std::string folder = home.path() + "/Library/Caches/Kalto";
    const SmallDisk disk{folder};
    std::optional<OldPair> old;  // written once the disk is there
};

}  // namespace

// The cache folder's file system turned read-only (a disk remounted after errors, say).
TEST_F(CacheSaveOnSmallDisk, OnAReadOnlyDiskLeavesBothOldFilesAndSaysWhy)
{
    ASSERT_TRUE(disk.remountReadOnly());
    const auto failure
        = cache::writeCacheAndChecksum(largerCache(3).get(), home.cachePath(), home.checksumPath());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->path, home.cachePath());
    EXPECT_EQ(failure->reason, std::strerror(EROFS));
    EXPECT_EQ(bundle::readFileBytes(home.cachePath()), old->cache);
    EXPECT_EQ(bundle::readFileBytes(home.checksumPath()), old->checksum);
}

// A real disk that fills: a small tmpfs as the cache folder.
TEST_F(CacheSaveOnSmallDisk, OnAFullDiskLeavesBothOldFiles)
{
    const auto newCache = largerCache(200);  // about 40 KiB of XML
    const std::uint64_t cachePages = (plist::serializeXml(*newCache)->size() + 4095) / 4096;

    // Fill the disk, then give back none, or room for the new cache but not for the checksum.
    const std::string filler = folder + "/filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) { }
    ASSERT_EQ(errno, ENOSPC);
    struct stat info { };
    ASSERT_EQ(::fstat(fd, &info), 0);
    for (const std::uint64_t freed : {std::uint64_t{0}, cachePages}) {
        ASSERT_EQ(::ftruncate(fd, info.st_size - static_cast<off_t>(freed * 4096)), 0);
        const auto failure
            = cache::writeCacheAndChecksum(newCache.get(), home.cachePath(), home.checksumPath());
        ASSERT_TRUE(failure) << freed;
        EXPECT_EQ(failure->path, freed == 0 ? home.cachePath() : home.checksumPath());
        EXPECT_EQ(failure->reason, std::strerror(ENOSPC));
        EXPECT_EQ(bundle::readFileBytes(home.cachePath()), old->cache) << freed;
        EXPECT_EQ(bundle::readFileBytes(home.checksumPath()), old->checksum) << freed;
        EXPECT_EQ(leftoversIn(folder), "") << freed;
    }
    ::close(fd);
    ::unlink(filler.c_str());
    EXPECT_FALSE(cache::writeCacheAndChecksum(newCache.get(), home.cachePath(), home.checksumPath()));
    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
}

// A file mounted over the checksum file: its rename fails (EBUSY) after the cache's went
// through, so the save must put the old cache back; both old files remain.
TEST(CacheSave, AChecksumRenameThatFailsAfterTheCachesPutsTheOldCacheBack)
{
    TestHome home;
    const OldPair old(home);
    const std::string cover = home.path() + "/cover";
    writeRaw(cover, std::string(old.checksum.begin(), old.checksum.end()));
    if (::mount(cover.c_str(), home.checksumPath().c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount over the checksum file here (" << std::strerror(errno)
                     << "); run as root to make its rename fail";
    const auto failure
        = cache::writeCacheAndChecksum(largerCache(3).get(), home.cachePath(), home.checksumPath());
    ::umount2(home.checksumPath().c_str(), MNT_DETACH);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->path, home.checksumPath());
    EXPECT_EQ(failure->reason, std::strerror(EBUSY));
    EXPECT_EQ(bundle::readFileBytes(home.cachePath()), old.cache) << "the old cache was not kept for revert";
    EXPECT_EQ(bundle::readFileBytes(home.checksumPath()), old.checksum);
    EXPECT_EQ(leftoversIn(home.path() + "/Library/Caches/Kalto"), "");
}

// A folder whose files can be added but never renamed or removed: the save is refused before
// it writes anything, so no temporary file is left in it.
TEST(CacheSave, AnAppendOnlyFolderIsRefusedBeforeAnythingIsWritten)
{
    TestHome home;
    const OldPair old(home);
    const std::string folder = home.path() + "/Library/Caches/Kalto";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0
        || (flags |= FS_APPEND_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags)) != 0) {
        const int error = errno;
        ::close(fd);
        GTEST_SKIP() << "cannot make the folder append-only here (" << std::strerror(error)
                     << "); run as root on a file system with attributes";
    }
    const auto failure
        = cache::writeCacheAndChecksum(largerCache(3).get(), home.cachePath(), home.checksumPath());
    const std::string left = leftoversIn(folder);
    flags &= ~FS_APPEND_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason, std::strerror(EPERM));
    EXPECT_EQ(left, "");
    EXPECT_EQ(bundle::readFileBytes(home.cachePath()), old.cache);
    EXPECT_EQ(bundle::readFileBytes(home.checksumPath()), old.checksum);
}
