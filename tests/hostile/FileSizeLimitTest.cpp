// SPDX-License-Identifier: MIT
// Each kind of file has its own size limit, named here as a number: a file one byte over it is
// refused without being read, and one exactly at it is read whole. Files are sparse, so the
// large ones cost no disk; what was read is counted by the kernel (rchar in /proc/self/io).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CacheStore.h"
#include "ComponentVersion.h"
#include "Components.h"
#include "Registry.h"
#include "TestHome.h"

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// Bytes this process has read through read() and its kin so far.
std::uint64_t bytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string field;
    std::uint64_t value = 0;
    while (io >> field >> value)
        if (field == "rchar:")
            return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

std::uint64_t bytesReadBy(const std::function<void()>& reader)
{
    const std::uint64_t before = bytesReadSoFar();
    reader();
    return bytesReadSoFar() - before;
}

void makeSparse(const std::string& path, std::uint64_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

const ComponentDescription kBig{0x61756678, 0x62696721, 0x41636D65, 0, 0};  // aufx big! Acme

// A component whose Info.plist or resource file the caller then replaces.
std::string installBigComponent(const TestHome& home)
{
    home.installComponentWithResource("Big", "aufx", "big!", "Acme", 0x10000);
    return home.componentsFolder() + "/Big.component/Contents";
}

void lookUpBigComponent()
{
    registry::noticeChangesAtNextLookup();
    ComponentDescription looking = kBig;
    const Component component = FindNextComponent(nullptr, &looking);
    std::int32_t version = 0;
    if (component != nullptr)
        GetComponentVersionFromResource(component, &version);
}

struct Limit {
    const char* kind;
    std::uint64_t bytes;
    // Puts a file of the given size where the reader looks and reads it as the product does.
    std::function<void(const TestHome&, std::uint64_t size)> place;
    std::function<void(const TestHome&)> read;
};

}  // namespace

TEST(FileSizeLimit, AFileJustOverItsKindsLimitIsRefusedUnreadAndOneAtItIsRead)
{
    const Limit limits[] = {
        {"component cache", 256 * kMiB,
            [](const TestHome& home, std::uint64_t size) { makeSparse(home.cachePath(), size); },
            [](const TestHome& home) { EXPECT_EQ(cache::loadCache(home.cachePath()), nullptr); }},
        {"checksum file", 4096,
            [](const TestHome& home, std::uint64_t size) { makeSparse(home.checksumPath(), size); },
            [](const TestHome& home) {
                EXPECT_FALSE(cache::verifyCache(home.cachePath(), home.checksumPath()));
            }},
        {"component Info.plist", 32 * kMiB,
            [](const TestHome& home, std::uint64_t size) {
                makeSparse(installBigComponent(home) + "/Info.plist", size);
            },
            [](const TestHome&) { lookUpBigComponent(); }},
        {"component resource file", 64 * kMiB,
            [](const TestHome& home, std::uint64_t size) {
                makeSparse(installBigComponent(home) + "/Resources/Big.rsrc", size);
            },
            [](const TestHome&) { lookUpBigComponent(); }},
    };
    // OpenSSL reads its configuration at its first use; that is not the checksum's reading.
    ASSERT_TRUE(cache::digestOf(std::nullopt));
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.kind);
        {
            const TestHome home;
            limit.place(home, limit.bytes + 1);
            // The other files of the case are small; the one over its limit is not read at all.
            EXPECT_LT(bytesReadBy([&] { limit.read(home); }), limit.bytes / 4);
        }
        {
            const TestHome home;
            limit.place(home, limit.bytes);
            EXPECT_GE(bytesReadBy([&] { limit.read(home); }), limit.bytes);
        }
    }
}

namespace {

// MD5 of `size` zero bytes followed by the salt, worked out here rather than by the product.
cache::Digest digestOfZeros(std::uint64_t size)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    const std::vector<std::uint8_t> zeros(kMiB, 0);
    for (std::uint64_t left = size; left > 0;) {
        const std::uint64_t piece = std::min<std::uint64_t>(left, zeros.size());
        EVP_DigestUpdate(context, zeros.data(), piece);
        left -= piece;
    }
    const std::string_view salt = cache::salt();
    EVP_DigestUpdate(context, salt.data(), salt.size());
    cache::Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest.data(), &length);
    EVP_MD_CTX_free(context);
    return digest;
}

plist::Data bytesOf(const cache::Digest& digest)
{
    return plist::Data(digest.begin(), digest.end());
}

// The old pair a refused save must leave as it was.
struct Pair {
    std::optional<plist::Data> cache;
    std::optional<plist::Data> checksum;
    explicit Pair(const TestHome& home)
        : cache(bundle::readFileBytes(home.cachePath())), checksum(bundle::readFileBytes(home.checksumPath()))
    { }
    bool operator==(const Pair&) const = default;
};

// A cache {"v": a string of 'a'} whose XML is exactly `size` bytes.
plist::DictionaryRef cacheWrittenAs(std::uint64_t size)
{
    auto tree = plist::Dictionary::make();
    tree->set("v", plist::Value::string(""));
    const auto empty = plist::serializeXml(*tree);
    tree->set("v", plist::Value::string(std::string(size - empty->size(), 'a')));
    return tree;
}

}  // namespace

TEST(CacheSizeLimit, ACacheTooLargeToLoadIsStillDescribedByItsOwnChecksum)
{
    // As the host may leave it: a pair over the 256 MiB the utility loads.
    const TestHome home;
    const std::uint64_t size = 256 * kMiB + 1;
    makeSparse(home.cachePath(), size);
    const cache::Digest digest = digestOfZeros(size);
    home.writeChecksumBytes(bytesOf(digest));

    const cache::LoadedCache loaded = cache::loadAndVerifyCache(home.cachePath(), home.checksumPath());
    EXPECT_EQ(loaded.dictionary, nullptr);
    EXPECT_TRUE(loaded.verified) << "a valid pair is no mismatch";
    EXPECT_EQ(cache::cacheDigest(home.cachePath()), digest);

    // A save without a cache (the wipe's) describes the file that is there, never zero bytes.
    EXPECT_FALSE(cache::writeCacheAndChecksum(nullptr, home.cachePath(), home.checksumPath()));
    EXPECT_EQ(home.checksumOnDisk(), bytesOf(digest));
}

TEST(CacheSizeLimit, TheSaveWritesWhatTheLoadReadsBackAndRefusesTheRest)
{
    const TestHome home;
    auto old = plist::Dictionary::make();
    old->set(cache::kAudioUnitTableKey, plist::Value(plist::Array::make()));
    home.writeCache(*old);
    home.writeMatchingChecksum();
    const Pair before(home);

    // One byte over 256 MiB written: refused, and both old files stay.
    {
        const auto tooLarge = cacheWrittenAs(256 * kMiB + 1);
        const auto failure
            = cache::writeCacheAndChecksum(tooLarge.get(), home.cachePath(), home.checksumPath());
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->path, home.cachePath());
        EXPECT_TRUE(Pair(home) == before);
    }
    // Values the reader would read otherwise: a nested dictionary that XML makes a uid, and two
    // lone surrogates that XML makes one character.
    {
        auto uidLike = plist::Dictionary::make();
        uidLike->set("CF$UID", plist::Value::integer(5));
        auto tree = plist::Dictionary::make();
        tree->set("v", plist::Value(uidLike));
        tree->set("w", plist::Value::string("\xED\xA0\x80\xED\xB0\x80"));
        EXPECT_TRUE(cache::writeCacheAndChecksum(tree.get(), home.cachePath(), home.checksumPath()));
        EXPECT_TRUE(Pair(home) == before);
    }
    // Exactly 256 MiB: written, loaded back equal, and the pair matches.
    {
        const auto atLimit = cacheWrittenAs(256 * kMiB);
        ASSERT_FALSE(cache::writeCacheAndChecksum(atLimit.get(), home.cachePath(), home.checksumPath()));
        const auto loaded = cache::loadAndVerifyCache(home.cachePath(), home.checksumPath());
        ASSERT_NE(loaded.dictionary, nullptr);
        EXPECT_TRUE(*loaded.dictionary == *atLimit);
        EXPECT_TRUE(loaded.verified);
    }
}
