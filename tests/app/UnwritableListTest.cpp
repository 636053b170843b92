// SPDX-License-Identifier: MIT
// A list Kalto wrote in the binary form that has no XML form the reader takes back: too large as
// XML, or holding a value that XML would read back as another. No save of it can ever succeed,
// so every way out that saves offers to leave without saving, and leaving writes nothing.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "BinaryFixture.h"
#include "CacheStore.h"
#include "ControllerFixture.h"

namespace {

plist::Data asciiObject(std::string_view text)
{
    plist::Data out{static_cast<std::uint8_t>(0x50 | text.size())};
    for (const char c : text)
        out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

// A binary property list {"AudioUnitTable": [], "HostNotes": object 4}, then the objects from 4 on.
plist::Data binaryCache(std::vector<plist::Data> valueObjects)
{
    std::vector<plist::Data> objects{
        {0xD2, 1, 3, 2, 4}, asciiObject(cache::kAudioUnitTableKey), {0xA0}, asciiObject("HostNotes")};
    objects.insert(objects.end(), valueObjects.begin(), valueObjects.end());
    return plistfixture::binaryPlist(objects);
}

// Written with its runs of zero bytes left as holes, so that they cost no disk.
void writeSparse(const std::string& path, const plist::Data& bytes)
{
    constexpr std::size_t kBlock = 4096;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
        const std::size_t count = std::min(kBlock, bytes.size() - at);
        if (std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + count),
                [](std::uint8_t b) { return b != 0; })) {
            ASSERT_EQ(
                ::pwrite(fd, bytes.data() + at, count, static_cast<off_t>(at)), static_cast<ssize_t>(count));
        }
    }
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(bytes.size())), 0);
    ::close(fd);
}

// Over 256 MiB as XML, where each NUL character is written as "&#x0;": five bytes for one.
void writeTooLargeAsXml(const std::string& path)
{
    constexpr std::uint64_t kNuls = 52ull * 1024 * 1024;
    plist::Data nuls{0x5F, 0x13};
    plistfixture::putBigEndian(nuls, kNuls, 8);
    nuls.resize(nuls.size() + kNuls, 0);
    writeSparse(path, binaryCache({nuls}));
}

// {"CF$UID": 5}: a dictionary in the binary form, a uid once written as XML and read back.
void writeReadsBackOtherwise(const std::string& path)
{
    writeSparse(path, binaryCache({{0xD1, 5, 6}, {0x56, 'C', 'F', '$', 'U', 'I', 'D'}, {0x10, 5}}));
}

struct PairOnDisk {
    ino_t inode = 0;
    std::int64_t modifiedNs = 0;
    std::optional<cache::Digest> digest;
    std::optional<plist::Data> checksum;
    bool operator==(const PairOnDisk&) const = default;
};

PairOnDisk pairOnDisk(const TestHome& home)
{
    PairOnDisk pair;
    struct stat info { };
    if (::stat(home.cachePath().c_str(), &info) == 0) {
        pair.inode = info.st_ino;
        pair.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    }
    pair.digest = cache::cacheDigest(home.cachePath());
    pair.checksum = home.checksumOnDisk();
    return pair;
}

QString text(const char* key)
{
    return QString::fromStdString(toolkit::localizedString(key));
}

}  // namespace

TEST_F(ControllerFixture, AListThatCanNeverBeWrittenBackOffersToLeaveWithoutSaving)
{
    const QString cannot
        = text("Kalto's list cannot be written back as it is, so the changes cannot be saved.");
    const QString leave = text("Leave Without Saving");
    const QString launchMark = QString::fromStdString(home.path() + "/host-launched");
    const struct {
        const char* what;
        std::function<void(const std::string&)> write;
        const char* reason;  // a piece of the reason the alert must show
        bool everyWay;  // else only OK and Leave: each try of the large list writes 260 MiB of XML
    } lists[] = {
        {"too large as XML", writeTooLargeAsXml, "256 MiB", false},
        {"reads back otherwise as XML", writeReadsBackOtherwise, "would not read back", true},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.what);
        QFile::remove(launchMark);
        list.write(home.cachePath());
        home.writeMatchingChecksum();
        const PairOnDisk before = pairOnDisk(home);
        startController();
        ASSERT_NE(xmlData, nullptr) << "the list loads";
        controller().deselectFailedAUs(nullptr);
        ASSERT_TRUE(settingsChanged);

        if (!list.everyWay) {
            controller().ok(nullptr);
            QMessageBox* alert = openSheet();
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->text(), cannot);
            EXPECT_TRUE(alert->informativeText().contains(list.reason))
                << alert->informativeText().toStdString();
            pressSheetButton(alert, leave);
            EXPECT_TRUE(QTest::qWaitFor([&launchMark] { return QFile::exists(launchMark); }, 5000));
            EXPECT_TRUE(pairOnDisk(home) == before) << "the host's pair was touched";
            continue;
        }

        // Save alone says why and that it never will, and offers nothing else.
        controller().save(nullptr);
        QMessageBox* alert = openSheet();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), cannot);
        EXPECT_TRUE(alert->informativeText().contains(list.reason)) << alert->informativeText().toStdString();
        EXPECT_EQ(alert->buttons().size(), 1);
        pressSheetButton(alert, "OK");

        // OK: the way out is offered; Return and Cancel keep the window with the changes.
        controller().ok(nullptr);
        alert = openSheet();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), cannot);
        EXPECT_TRUE(alert->informativeText().contains(list.reason)) << alert->informativeText().toStdString();
        ASSERT_NE(alert->defaultButton(), nullptr);
        EXPECT_EQ(alert->defaultButton()->text(), text("Cancel"));
        pressSheetButton(alert, text("Cancel"));
        EXPECT_FALSE(toolkit::terminateWasRequested());
        EXPECT_TRUE(settingsChanged);
        EXPECT_FALSE(QTest::qWaitFor([&launchMark] { return QFile::exists(launchMark); }, 200));

        // Save in the quit prompt, then Leave Without Saving: Kalto starts with its pair as it was.
        controller().quit(nullptr);
        QMessageBox* prompt = openSheet();
        ASSERT_NE(prompt, nullptr);
        pressSheetButton(prompt, text("Save"));
        alert = openSheet();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), cannot);
        pressSheetButton(alert, leave);
        EXPECT_TRUE(toolkit::terminateWasRequested());
        EXPECT_TRUE(QTest::qWaitFor([&launchMark] { return QFile::exists(launchMark); }, 5000));
        EXPECT_TRUE(pairOnDisk(home) == before) << "the host's pair was touched";
    }
}
