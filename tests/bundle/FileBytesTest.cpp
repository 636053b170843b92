// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "FileBytes.h"
#include "ScratchFolder.h"

using namespace bundle;

// Whole files are written atomically and read back in a scratch folder, to check that bytes
// survive exactly and that unsuitable paths give an error, not data. The helpers put a FIFO, a
// link or a file of a chosen size at a path. A table then pairs each with a limit and the expected
// error, and one loop makes the entry and reads it. Regular files come from
// writeFileBytesAtomically itself, so a broken write fails the read tests too.
TEST(FileBytes, RoundTripsEveryByteExactly)
{
    const ScratchFolder dir;
    const std::string path = dir.file("bytes");
    Bytes bytes;
    // The counter is an int because an 8-bit unsigned one would wrap from 0 to 255 and never end
    // the loop.
    for (int b = 255; b >= 0; --b)
        bytes.push_back(static_cast<std::uint8_t>(b));
    // Counting down puts 12 after 13, so the loop never yields a CR LF pair; it is added here to
    // expose newline translation.
    bytes.push_back('\r');
    bytes.push_back('\n');
    ASSERT_TRUE(writeFileBytesAtomically(path, bytes));
    EXPECT_EQ(readFileBytes(path), bytes);

    // An empty file must read as empty bytes, which differs from the nothing a failed read gives.
    ASSERT_TRUE(writeFileBytesAtomically(path, {}));
    EXPECT_EQ(readFileBytes(path), Bytes{});
}

TEST(FileBytes, MissingFileOrFolderGivesNothing)
{
    const ScratchFolder dir;
    const std::string missingFolder = dir.file("missing");
    EXPECT_FALSE(readFileBytes(missingFolder + "/file"));
    EXPECT_FALSE(readFileBytes(dir.path()));  // a folder is no file
    EXPECT_FALSE(writeFileBytesAtomically(missingFolder + "/file", {1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

namespace {

void makeFifo(const std::string& path)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
}
void makeLink(const std::string& target, const std::string& path)
{
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
}
void makeSized(const std::string& path, off_t size)
{
    ASSERT_TRUE(writeFileBytesAtomically(path, {}));
    // Growing an empty file by truncate writes no data, so even the 64 GiB case is quick to make.
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

}  // namespace

// Whatever stands in a file's place, the read answers at once and allocates no more than the
// limit; a FIFO with no writer would block an ordinary open for ever.
TEST(FileBytes, ReadsOnlyRegularFilesWithinTheLimit)
{
    const ScratchFolder dir;
    const std::string& folder = dir.path();
    const std::string regular = folder + "/regular";
    ASSERT_TRUE(writeFileBytesAtomically(regular, {1, 2, 3}));
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        std::uint64_t limit;
        // With no error expected, the loop compares the size read with the limit, so such a case
        // needs a file of exactly limit bytes, as 3 for the linked file.
        std::optional<FileReadError> error;
    } cases[] = {
        {"a FIFO", makeFifo, 1024, FileReadError::NotARegularFile},
        {"a link to /dev/zero", [](const std::string& p) { makeLink("/dev/zero", p); }, 1024,
            FileReadError::NotARegularFile},
        {"a link to /dev/urandom", [](const std::string& p) { makeLink("/dev/urandom", p); }, 1024,
            FileReadError::NotARegularFile},
        {"a link to a FIFO", [&](const std::string& p) { makeLink(folder + "/1", p); }, 1024,
            FileReadError::NotARegularFile},
        {"a folder", [](const std::string& p) { ASSERT_TRUE(std::filesystem::create_directory(p)); }, 1024,
            FileReadError::NotARegularFile},
        {"a dangling link", [&](const std::string& p) { makeLink(folder + "/nothing", p); }, 1024,
            FileReadError::Absent},
        {"a file one byte over the limit", [](const std::string& p) { makeSized(p, 1025); }, 1024,
            FileReadError::TooLarge},
        {"a sparse file of 64 GiB", [](const std::string& p) { makeSized(p, 64ll << 30); }, 1 << 20,
            FileReadError::TooLarge},
        {"a file exactly at the limit", [](const std::string& p) { makeSized(p, 1024); }, 1024, std::nullopt},
        {"a link to a regular file", [&](const std::string& p) { makeLink(regular, p); }, 3, std::nullopt},
    };
    // Entries are named from 1 in table order. The "link to a FIFO" case points at "/1", so the
    // FIFO case must stay first.
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = folder + "/" + std::to_string(++n);
        c.make(path);
        const FileRead read = readFile(path, c.limit);
        EXPECT_EQ(read.why(), c.error) << c.what;
        if (!c.error) {
            EXPECT_EQ(read->size(), c.limit) << c.what;
        } else {
            EXPECT_FALSE(read.has_value()) << c.what;
        }
    }
}
