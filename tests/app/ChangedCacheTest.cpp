// SPDX-License-Identifier: MIT
// Kalto rewrites the cache while the window is open; the utility's save notices and asks.

#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "Application.h"
#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "CacheStore.h"
#include "Columns.h"
#include "ControllerFixture.h"
#include "FileStamp.h"

namespace {

// Checks what the controller does on save when the cache and checksum on disk are no longer the
// ones it started with. The fixture writes a two-entry pair and starts the controller; a test then
// unticks a row, replaces the pair on disk and calls ok or save. The button pressed on the sheet
// decides whose list is written: Reload, Replace or Cancel. The rewrite has to come after the
// start and before the save, or there is no conflict to ask about.
const plist::Data kReverb = compDesc("aufx", "revb", "acme");
const plist::Data kDelay = compDesc("aufx", "dlay", "beta");
const plist::Data kChorus = compDesc("aufx", "chor", "acme");

std::vector<std::string> namesOnDisk(const TestHome& home)
{
    const auto onDisk = home.cacheOnDisk();
    const plist::Value* table = onDisk ? onDisk->find(cache::kAudioUnitTableKey) : nullptr;
    return table != nullptr && table->asArray() ? namesOf(*table->asArray()) : std::vector<std::string>{};
}

// The Enable value of the named entry on disk; nothing when it has none.
std::optional<plist::Value> enableOnDisk(const TestHome& home, const std::string& name)
{
    const plist::DictionaryRef onDisk = home.cacheOnDisk();
    const plist::ArrayRef table = onDisk->find(cache::kAudioUnitTableKey)->asArray();
    for (std::size_t i = 0; i < table->size(); ++i) {
        const plist::DictionaryRef auEntry = table->at(i).asDictionary();
        if (*auEntry->find(entry::kAUName)->asString() != name)
            continue;
        if (const plist::Value* enable = auEntry->find(entry::kEnable))
            return *enable;
        return std::nullopt;
    }
    ADD_FAILURE() << "no entry " << name << " on disk";
    return std::nullopt;
}

}  // namespace

class ChangedCacheTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        home.writeCache(
            *makeCache({makeEntry({"Reverb", "Acme", kReverb}), makeEntry({"Delay", "Beta", kDelay})}));
        home.writeMatchingChecksum();
        startController();
    }

    // The host's scan while the window is open: an entry more, a new key, a valid pair.
    void hostRewritesThePair()
    {
        auto newer = makeCache({makeEntry({"Chorus", "Acme", kChorus}), makeEntry({"Delay", "Beta", kDelay}),
            makeEntry({"Reverb", "Acme", kReverb})});
        // SetUp's cache has no LastScan, so its presence after a save shows that the host's
        // dictionary was kept, its absence that the window's was written.
        newer->set("LastScan", plist::Value::string("later"));
        home.writeCache(*newer);
        home.writeMatchingChecksum();
    }

    QMessageBox* changedSheet()
    {
        // Null stands for no sheet and for a sheet with some other text, so an unrelated alert
        // cannot pass for the question.
        QMessageBox* sheet = openSheet();
        if (sheet == nullptr
            || sheet->text().toStdString()
                != toolkit::localizedString("Kalto changed the component list while this window was open."))
            return nullptr;
        return sheet;
    }
};

TEST_F(ChangedCacheTest, ReloadKeepsKaltosListWithTheUntickAppliedAgain)
{
    edit(column::kEnabled, itemNamed("Reverb"), false);
    hostRewritesThePair();
    controller().ok(nullptr);
    QMessageBox* sheet = changedSheet();
    ASSERT_NE(sheet, nullptr) << "the save overwrote Kalto's list without asking";
    EXPECT_FALSE(toolkit::terminateWasRequested());
    pressSheetButton(sheet, QString::fromStdString(toolkit::localizedString("Reload")));

    EXPECT_EQ(namesOnDisk(home), (std::vector<std::string>{"Chorus", "Reverb", "Delay"}));
    EXPECT_EQ(*home.cacheOnDisk()->find("LastScan")->asString(), "later");
    EXPECT_EQ(enableOnDisk(home, "Reverb"), plist::Value::boolean(false));
    EXPECT_EQ(enableOnDisk(home, "Chorus"), std::nullopt) << "Kalto's new entry is left as Kalto wrote it";
    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
    EXPECT_FALSE(settingsChanged);
    EXPECT_TRUE(toolkit::terminateWasRequested()) << "OK goes on to the host once saved";
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"Chorus", "Reverb", "Delay"}));
}

TEST_F(ChangedCacheTest, ReplaceSavesTheWindowsListAndCancelSavesNothing)
{
    edit(column::kEnabled, itemNamed("Reverb"), false);
    hostRewritesThePair();
    const auto hostsPair = std::make_pair(bundle::readFileBytes(home.cachePath()), home.checksumOnDisk());

    controller().save(nullptr);
    QMessageBox* sheet = changedSheet();
    ASSERT_NE(sheet, nullptr);
    pressSheetButton(sheet, QString::fromStdString(toolkit::localizedString("Cancel")));
    EXPECT_EQ(std::make_pair(bundle::readFileBytes(home.cachePath()), home.checksumOnDisk()), hostsPair);
    EXPECT_TRUE(settingsChanged);

    controller().save(nullptr);
    sheet = changedSheet();
    ASSERT_NE(sheet, nullptr) << "asked again";
    pressSheetButton(sheet, QString::fromStdString(toolkit::localizedString("Replace")));
    EXPECT_EQ(namesOnDisk(home), (std::vector<std::string>{"Reverb", "Delay"}));
    EXPECT_EQ(home.cacheOnDisk()->find("LastScan"), nullptr);
    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
    EXPECT_FALSE(settingsChanged);

    // The utility's own save is the cache it knows now: the next save asks nothing.
    edit(column::kEnabled, itemNamed("Delay"), false);
    controller().save(nullptr);
    EXPECT_EQ(openSheet(), nullptr);
    EXPECT_EQ(enableOnDisk(home, "Delay"), plist::Value::boolean(false));
}

// The same bytes written anew (Kalto saved without changing anything) are not a change.
TEST_F(ChangedCacheTest, TheSameBytesRewrittenAreNoChange)
{
    const auto bytes = *bundle::readFileBytes(home.cachePath());
    ASSERT_TRUE(QFile::remove(QString::fromStdString(home.cachePath())));
    bundle::writeFileBytesAtomically(home.cachePath(), bytes);
    edit(column::kEnabled, itemNamed("Reverb"), false);
    controller().save(nullptr);
    EXPECT_EQ(openSheet(), nullptr);
    EXPECT_FALSE(settingsChanged);
}

// Every way the list on disk can stop being the one loaded is asked about before OK saves:
// deleted, replaced by one too large to read, or rewritten in place with the same length and
// its old modification time put back (a backup restored with cp -p). Cancel in the question
// keeps the window open with its changes unsaved, and the host is not started.
TEST_F(ChangedCacheTest, EveryChangeOnDiskIsAskedAboutAndCancelKeepsTheWindow)
{
    const plist::Data loaded = *bundle::readFileBytes(home.cachePath());
    const auto checksum = home.checksumOnDisk();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"deleted", [&] { ASSERT_TRUE(QFile::remove(QString::fromStdString(home.cachePath()))); }},
        {"too large to read",
            [&] {
                const std::string large = home.cachePath() + ".large";
                QFile file(QString::fromStdString(large));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                ASSERT_TRUE(file.resize(static_cast<qint64>(cache::kMaxCacheFileSize) + 1));
                file.close();
                ASSERT_EQ(std::rename(large.c_str(), home.cachePath().c_str()), 0);
            }},
        {"rewritten in place, its time put back",
            [&] {
                plist::Data other = loaded;
                const std::string name = "Reverb";
                const auto at = std::search(other.begin(), other.end(), name.begin(), name.end());
                ASSERT_NE(at, other.end());
                at[5] = 'c';
                struct stat before { };
                ASSERT_EQ(::stat(home.cachePath().c_str(), &before), 0);
                QFile file(QString::fromStdString(home.cachePath()));
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));  // the same file, not a new one
                ASSERT_EQ(file.write(
                              reinterpret_cast<const char*>(other.data()), static_cast<qint64>(other.size())),
                    static_cast<qint64>(other.size()));
                file.close();
                const struct timespec times[2] = {before.st_atim, before.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, home.cachePath().c_str(), times, 0), 0);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bundle::writeFileBytesAtomically(home.cachePath(), loaded);
        bundle::writeFileBytesAtomically(home.checksumPath(), *checksum);
        startController();
        edit("checkbox", itemNamed("Reverb"), false);
        c.change();
        // Its stamp, not its bytes: a save puts a new file in place, and reading the too-large
        // row's 256 MiB twice took most of this test's time on a busy machine.
        const bundle::FileStamp changed = bundle::fileStamp(home.cachePath());
        controller().ok(nullptr);
        QMessageBox* sheet = changedSheet();
        ASSERT_NE(sheet, nullptr) << "saved over a list it did not load";
        pressSheetButton(sheet, QString::fromStdString(toolkit::localizedString("Cancel")));
        EXPECT_FALSE(toolkit::terminateWasRequested()) << "Cancel started the host";
        EXPECT_TRUE(settingsChanged) << "the untick no longer counts as unsaved";
        EXPECT_EQ(bundle::fileStamp(home.cachePath()), changed) << "the list on disk was written";
        // The way out ended: quitting asks about the unsaved changes again.
        controller().quit(nullptr);
        QMessageBox* prompt = openSheet();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(
            prompt->text().toStdString(), toolkit::localizedString("Do you want to save your changes?"));
        pressSheetButton(prompt, QString::fromStdString(toolkit::localizedString("Cancel")));
        EXPECT_FALSE(toolkit::terminateWasRequested());
    }
}
