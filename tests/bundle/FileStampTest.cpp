// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "FileBytes.h"
#include "FileStamp.h"
#include "ScratchFolder.h"
#include "StagedFile.h"

using namespace bundle;

namespace {

void settle()
{
    std::this_thread::sleep_for(std::chrono::nanoseconds(kTimestampSlackNs) + std::chrono::milliseconds(20));
}

void setModifiedTime(const std::string& path, const timespec& when)
{
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

}  // namespace

// A file put back as a backup tool does (same length, its old modification time restored) is
// another version: the change time, which no one can set, tells it.
TEST(FileStamp, AQuietRewriteOfTheSameLengthIsAnotherVersion)
{
    const ScratchFolder dir;
    const std::string path = dir.path() + "/list.plist";
    ASSERT_TRUE(writeFileBytesAtomically(path, {'o', 'n', 'e'}));
    settle();
    const TakenStamp recorded = takeFileStamp(path);
    ASSERT_TRUE(recorded.stamp.isRegularFile());
    EXPECT_TRUE(stampVouchesFor(recorded, path));

    struct stat before { };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    settle();
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "two", 3, 0), 3);
    ::close(fd);
    setModifiedTime(path, before.st_mtim);

    const FileStamp now = fileStamp(path);
    EXPECT_EQ(now.inode, recorded.stamp.inode);
    EXPECT_EQ(now.size, recorded.stamp.size);
    EXPECT_EQ(now.modifiedNs, recorded.stamp.modifiedNs);
    EXPECT_FALSE(now == recorded.stamp);
    EXPECT_FALSE(stampVouchesFor(recorded, path));
}

// A stamp taken within the slack of the file's last change vouches for nothing, even while the
// file stays as it is; one taken later does. Nothing there, or a folder, is told apart too.
TEST(FileStamp, AStampTooRecentToTrustVouchesForNothing)
{
    const ScratchFolder dir;
    const std::string& folder = dir.path();
    const std::string path = folder + "/list.plist";
    ASSERT_TRUE(writeFileBytesAtomically(path, {'o', 'n', 'e'}));
    const TakenStamp fresh = takeFileStamp(path);
    EXPECT_TRUE(isRecent(fresh.stamp, fresh.takenAtNs));
    EXPECT_FALSE(stampVouchesFor(fresh, path));
    settle();
    const TakenStamp settled = takeFileStamp(path);
    EXPECT_FALSE(isRecent(settled.stamp, settled.takenAtNs));
    EXPECT_TRUE(stampVouchesFor(settled, path));

    const TakenStamp nothing = takeFileStamp(folder + "/absent");
    EXPECT_FALSE(nothing.stamp.exists());
    EXPECT_FALSE(stampVouchesFor(nothing, folder + "/absent"));
    EXPECT_TRUE(fileStamp(folder).isFolder());
    EXPECT_FALSE(fileStamp(folder).isRegularFile());
}

// The rename that puts a staged file in place moves its change time on: the stamp it reports
// once committed is the target's, so a later look finds the file unchanged.
TEST(FileStamp, AStagedFileOnceCommittedHasTheTargetsStamp)
{
    const ScratchFolder dir;
    const std::string path = dir.path() + "/list.plist";
    ASSERT_TRUE(writeFileBytesAtomically(path, {'o', 'l', 'd'}));
    auto staged = StagedFile::stage(path, {'n', 'e', 'w'});
    ASSERT_TRUE(staged);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // past the clock's coarse step
    ASSERT_FALSE(staged->commit());
    EXPECT_EQ(staged->stamp(), fileStamp(path));
}
