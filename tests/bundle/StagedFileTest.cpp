// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "StagedFile.h"

using namespace bundle;

namespace {

// Saves go through a temporary file beside the target, and these tests check which targets are
// accepted, what the folder holds at each step and which leftovers are cleared.
// writeFileBytesAtomically does a save in one call, while StagedFile is driven by hand: stage,
// keepOldForRevert, commit, then revert. Results are judged by contents, permissions and folder
// listings.
const Bytes kOld = {'o', 'l', 'd'};
const Bytes kNew = {'n', 'e', 'w', '!'};

bool isLink(const std::string& path)
{
    // lstat looks at the link itself, where stat would report on its target. A missing path counts
    // as no link.
    struct stat info { };
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Every name in the folder, hidden ones too, sorted.
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, and callers compare the result with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Temporary files left in the folder.
std::vector<std::string> leftoversIn(const std::string& folder)
{
    std::vector<std::string> left;
    for (const std::string& name : entriesOf(folder))
        if (name.find(".saving-") != std::string::npos || name.find(".old-") != std::string::npos)
            left.push_back(name);
    return left;
}

}  // namespace

// A link is followed only to a regular file; anything else in the target's place is refused
// and left exactly as it was, with no temporary file left behind.
TEST(StagedFile, WritesThroughLinksToRegularFilesOnly)
{
    const ScratchFolder dir;
    const std::string& folder = dir.path();
    ASSERT_TRUE(writeFileBytesAtomically(folder + "/elsewhere", kOld));
    ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0644), 0);
    const struct {
        const char* what;
        const char* linkTo;  // null: the target is made by make
        std::function<void(const std::string&)> make;
        bool written;
    } cases[] = {
        {"no file yet", nullptr, [](const std::string&) {}, true},
        {"a regular file", nullptr, [](const std::string& p) { writeFileBytesAtomically(p, kOld); }, true},
        {"a link to a regular file", "elsewhere", nullptr, true},
        {"a link to a character device", "/dev/null", nullptr, false},
        {"a link to a FIFO", "fifo", nullptr, false},
        {"a dangling link", "nothing", nullptr, false},
        {"a FIFO", nullptr, [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, false},
        {"a folder", nullptr, [](const std::string& p) { std::filesystem::create_directory(p); }, false},
    };
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.what;
        if (c.linkTo != nullptr) {
            // "fifo" becomes a path inside the scratch folder, while "/dev/null" is used as it
            // stands.
            const std::string target = c.linkTo[0] == '/' ? c.linkTo : folder + "/" + c.linkTo;
            ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        } else {
            // Link cases must not get here: their make is an empty std::function, and calling one
            // throws.
            c.make(path);
        }
        EXPECT_EQ(writeFileBytesAtomically(path, kNew), c.written) << c.what;
        EXPECT_TRUE(leftoversIn(folder).empty()) << c.what;
        if (c.written) {
            EXPECT_EQ(readFileBytes(path), kNew) << c.what;
        }
        // Checked for accepted and refused cases alike: a rename onto the link's own path would
        // leave a regular file there.
        EXPECT_EQ(isLink(path), c.linkTo != nullptr) << c.what;
    }
    // Only the link case could have changed this file, so the new bytes show that the write
    // reached the link's target.
    EXPECT_EQ(readFileBytes(folder + "/elsewhere"), kNew);
    struct stat null { };
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

TEST(StagedFile, KeepsTheOldFileUntilCommitAndCanPutItBack)
{
    const ScratchFolder dir;
    const std::string& folder = dir.path();
    const std::string path = folder + "/file";
    ASSERT_TRUE(writeFileBytesAtomically(path, kOld));
    // 0604 is an unlikely default, so finding it after the commit shows that the mode was copied.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    {
        auto staged = StagedFile::stage(path, kNew);
        ASSERT_TRUE(staged.has_value());
        EXPECT_EQ(readFileBytes(path), kOld) << "staging leaves the old file";
        // The two entries are the target and its staged file.
        EXPECT_EQ(entriesOf(folder).size(), 2u);
    }
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"file"}) << "an uncommitted stage is removed";

    auto staged = StagedFile::stage(path, kNew);
    StagedFile& file = staged.value();
    // Both calls give a false value on success. The old file has to be kept before commit, which
    // replaces it.
    ASSERT_FALSE(file.keepOldForRevert());
    ASSERT_FALSE(file.commit());
    EXPECT_EQ(readFileBytes(path), kNew);
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0604u) << "the old file's permissions carry over";
    file.revert();
    EXPECT_EQ(readFileBytes(path), kOld);
    // After revert neither the staged file nor the kept old one remains, though the object is
    // still alive.
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"file"});
}

// A writer killed mid-save leaves its temporary file; the next save removes it.
TEST(StagedFile, RemovesWhatAKilledWriterLeftBehind)
{
    const ScratchFolder dir;
    const std::string& folder = dir.path();
    // A child that exits at once provides the id of a process that has ended. It is reaped before
    // the id is used, since a zombie still occupies its id. _exit keeps the child from running the
    // test program's exit handlers.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // For a child with id 4321 the name is ".file.saving-4321-0": the target's name, then the
    // writer's process id.
    const std::string leftover = folder + "/.file.saving-" + std::to_string(child) + "-0";
    // This name carries the id of the test process itself, which is still running, so the save
    // must leave the file alone.
    const std::string running = folder + "/.file.saving-" + std::to_string(::getpid()) + "-999999";
    ASSERT_TRUE(writeFileBytesAtomically(leftover, kOld));
    ASSERT_TRUE(writeFileBytesAtomically(running, kOld));
    ASSERT_TRUE(writeFileBytesAtomically(folder + "/file", kNew));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(running));
}
