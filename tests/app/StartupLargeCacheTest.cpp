// SPDX-License-Identifier: MIT
// A cache larger than the 256 MiB the utility loads is no cache to it, but still the host's
// file: its checksum is always of its own bytes, never of zero bytes.

#include <fcntl.h>
#include <unistd.h>

#include "CacheStore.h"
#include "ControllerFixture.h"
#include "FileStamp.h"

namespace {

constexpr std::uint64_t kOverTheLoadLimit = 257ull * 1024 * 1024;

void makeSparse(const std::string& path, std::uint64_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

plist::Data digestBytes(const std::optional<cache::Digest>& digest)
{
    return digest ? plist::Data(digest->begin(), digest->end()) : plist::Data();
}

}  // namespace

TEST_F(ControllerFixture, AValidPairTooLargeToLoadIsLeftAsTheHostWroteIt)
{
    makeSparse(home.cachePath(), kOverTheLoadLimit);
    const plist::Data hostChecksum = digestBytes(cache::cacheDigest(home.cachePath()));
    ASSERT_NE(hostChecksum, digestBytes(cache::digestOf(std::nullopt)));
    home.writeChecksumBytes(hostChecksum);

    startController();
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(settingsChanged);
    EXPECT_EQ(home.checksumOnDisk(), hostChecksum);
}

TEST_F(ControllerFixture, AMismatchedCacheTooLargeToLoadIsNeitherWipedNorWritten)
{
    makeSparse(home.cachePath(), kOverTheLoadLimit);
    home.writeChecksumBytes(plist::Data(16, 0xAB));
    const auto cacheBefore = bundle::fileStamp(home.cachePath());

    startController();
    EXPECT_EQ(rowCount(), 0);
    // Too large to read, so nothing of it could be kept: the host finds the mismatch itself.
    EXPECT_EQ(home.checksumOnDisk(), plist::Data(16, 0xAB));
    EXPECT_EQ(bundle::fileStamp(home.cachePath()).size, cacheBefore.size);
}
