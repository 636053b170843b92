// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>

#include "StagedFile.h"

using namespace bundle;

namespace {

const Bytes kOld = {'o', 'l', 'd'};
const Bytes kNew = {'n', 'e', 'w', '!'};

bool isLink(const std::string& path)
{
    struct stat info { };
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

QStringList entriesOf(const std::string& folder)
{
    return QDir(QString::fromStdString(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Temporary files left in the folder.
QStringList leftoversIn(const std::string& folder)
{
    return entriesOf(folder).filter(".saving-") + entriesOf(folder).filter(".old-");
}

}  // namespace

// A link is followed only to a regular file; anything else in the target's place is refused
// and left exactly as it was, with no temporary file left behind.
TEST(StagedFile, WritesThroughLinksToRegularFilesOnly)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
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
        {"a folder", nullptr, [](const std::string& p) { QDir().mkdir(QString::fromStdString(p)); }, false},
    };
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.what;
        if (c.linkTo != nullptr) {
            const std::string target = c.linkTo[0] == '/' ? c.linkTo : folder + "/" + c.linkTo;
            ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        } else {
            c.make(path);
        }
        EXPECT_EQ(writeFileBytesAtomically(path, kNew), c.written) << c.what;
        EXPECT_TRUE(leftoversIn(folder).empty()) << c.what;
        if (c.written) {
            EXPECT_EQ(readFileBytes(path), kNew) << c.what;
        }
        EXPECT_EQ(isLink(path), c.linkTo != nullptr) << c.what;
    }
    EXPECT_EQ(readFileBytes(folder + "/elsewhere"), kNew);
    struct stat null { };
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

TEST(StagedFile, KeepsTheOldFileUntilCommitAndCanPutItBack)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/file";
    ASSERT_TRUE(writeFileBytesAtomically(path, kOld));
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    {
        auto staged = StagedFile::stage(path, kNew);
        ASSERT_TRUE(staged.has_value());
        EXPECT_EQ(readFileBytes(path), kOld) << "staging leaves the old file";
        EXPECT_EQ(entriesOf(folder).size(), 2);
    }
    EXPECT_EQ(entriesOf(folder), QStringList{"file"}) << "an uncommitted stage is removed";

    auto staged = StagedFile::stage(path, kNew);
    StagedFile& file = staged.value();
    ASSERT_FALSE(file.keepOldForRevert());
    ASSERT_FALSE(file.commit());
    EXPECT_EQ(readFileBytes(path), kNew);
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u) << "the old file's permissions carry over";
    file.revert();
    EXPECT_EQ(readFileBytes(path), kOld);
    EXPECT_EQ(entriesOf(folder), QStringList{"file"});
}

// A writer killed mid-save leaves its temporary file; the next save removes it.
TEST(StagedFile, RemovesWhatAKilledWriterLeftBehind)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string leftover = folder + "/.file.saving-" + std::to_string(child) + "-0";
    const std::string running = folder + "/.file.saving-" + std::to_string(::getpid()) + "-999999";
    ASSERT_TRUE(writeFileBytesAtomically(leftover, kOld));
    ASSERT_TRUE(writeFileBytesAtomically(running, kOld));
    ASSERT_TRUE(writeFileBytesAtomically(folder + "/file", kNew));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(leftover)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(running)));
}
