// SPDX-License-Identifier: MIT
#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

#include "Application.h"
#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "CacheStore.h"
#include "Columns.h"
#include "ControllerFixture.h"

// Each test starts from a cache of seven entries whose results run from 2 down to -3, one of them
// with no result, under a matching checksum. It then leaves the window by one of its ways out and
// checks what the user and the host would see: an open sheet or none, the request to end the
// application, the mark that shows the host was started, and the cache on disk against the bytes
// kept at set-up.
class ActionsTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        home.installComponent("Amp", "aufx", "ampl", "acme");
        std::vector<plist::DictionaryRef> entries;
        // The names carry the result, so a test can tell from the name alone what should happen to
        // a row: "Rm" stands before the negative ones, and "Rnone" has no result at all.
        const std::pair<const char*, std::optional<std::int64_t>> results[] = {
            {"R2", 2}, {"R1", 1}, {"R0", 0}, {"Rnone", std::nullopt}, {"Rm1", -1}, {"Rm2", -2}, {"Rm3", -3}};
        for (const auto& [name, code] : results)
            entries.push_back(makeEntry(
                {name, "Acme", compDesc("aufx", "ampl", "acme"), code, plist::Value::boolean(true)}));
        auto cacheDictionary = makeCache(entries);
        // A key outside the component table. Tests look for 42 after a save or a rescan to see
        // that the rest of the dictionary is kept.
        cacheDictionary->set("HostPrefs", plist::Value::integer(42));
        home.writeCache(*cacheDictionary);
        // The checksum covers the bytes of the cache file, so the cache has to be written first.
        home.writeMatchingChecksum();
        mOriginalCache = *bundle::readFileBytes(home.cachePath());
        // AFailedSaveIsShownAndNothingIsHandedOff removes the cache file and puts it back from
        // this copy in every round.
        QFile::copy(QString::fromStdString(home.cachePath()),
            QString::fromStdString(home.path() + "/original.plist"));
        // Comes last, so that the controller finds the cache and its checksum in place.
        startController();
    }

    QString launchMark() const { return QString::fromStdString(home.path() + "/host-launched"); }
    bool hostWasLaunched() const
    {
        // The mark may appear only after the call that starts the host has returned, so this polls
        // for up to five seconds and returns as soon as the file exists.
        return QTest::qWaitFor([this] { return QFile::exists(launchMark()); }, 5000);
    }
    // A cache that is missing or unreadable gives an empty optional, which equals no bytes, so it
    // counts as touched.
    bool cacheUntouched() const { return bundle::readFileBytes(home.cachePath()) == mOriginalCache; }
    // Nothing is checked before the dereferences: the entry must hold kEnable as a boolean.
    bool enabled(const plist::Dictionary& entry) const { return *entry.find(entry::kEnable)->asBoolean(); }

    plist::Data mOriginalCache;
};

TEST_F(ActionsTest, QuitWithoutChangesHandsOffAtOnce)
{
    controller().quit(nullptr);
    EXPECT_EQ(openSheet(), nullptr);
    EXPECT_TRUE(toolkit::terminateWasRequested());
    EXPECT_TRUE(hostWasLaunched());
    EXPECT_TRUE(cacheUntouched());
}

TEST_F(ActionsTest, DeselectFailedUnticksOnlyNegativeResults)
{
    controller().deselectFailedAUs(nullptr);
    EXPECT_TRUE(settingsChanged);
    for (std::int32_t i = 0; i < rowCount(); ++i) {
        const std::string name = *entryAt(i).find(entry::kAUName)->asString();
        // rfind with position 0 matches only at the start. "Rm1" gives 0, so the row must be
        // unticked; "R0" and "Rnone" give npos, so a zero or absent result must stay ticked.
        EXPECT_EQ(enabled(entryAt(i)), name.rfind("Rm", 0) != 0) << name;
    }
    EXPECT_TRUE(cacheUntouched()) << "nothing is saved yet";
}

TEST_F(ActionsTest, SavePromptCancelThenSave)
{
    controller().deselectFailedAUs(nullptr);
    controller().quit(nullptr);
    QMessageBox* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    pressSheetButton(sheet, QString::fromStdString(toolkit::localizedString("Cancel")));
    EXPECT_TRUE(settingsChanged);
    EXPECT_FALSE(toolkit::terminateWasRequested());
    EXPECT_TRUE(cacheUntouched());

    controller().quit(nullptr);
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr) << "a second quit asks again";
    pressSheetButton(sheet, QString::fromStdString(toolkit::localizedString("Save")));
    EXPECT_FALSE(settingsChanged);
    EXPECT_TRUE(hostWasLaunched());
    const auto onDisk = home.cacheOnDisk();
    // The file must equal the dictionary in memory, so the unticked rows reached the disk together
    // with the keys the window does not show.
    EXPECT_EQ(*onDisk, *xmlData);
    EXPECT_EQ(*onDisk->find("HostPrefs")->asInteger(), 42);
    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
}

TEST_F(ActionsTest, DontSaveDiscardsAndHandsOff)
{
    edit(column::kEnabled, row(0), false);
    controller().quit(nullptr);
    QMessageBox* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    pressSheetButton(sheet, QString::fromStdString(toolkit::localizedString("Don't Save")));
    EXPECT_TRUE(hostWasLaunched());
    EXPECT_TRUE(cacheUntouched());
}

TEST_F(ActionsTest, OkWithoutChangesWritesNothing)
{
    controller().ok(nullptr);
    EXPECT_TRUE(cacheUntouched());
    EXPECT_TRUE(hostWasLaunched());
}

TEST_F(ActionsTest, CancelDiscardsWithoutAsking)
{
    edit(column::kEnabled, row(0), false);
    // Unlike quit, cancel drops the pending edit without a sheet and still goes on to the host.
    controller().cancel(nullptr);
    EXPECT_TRUE(cacheUntouched());
    EXPECT_EQ(openSheet(), nullptr);
    EXPECT_TRUE(hostWasLaunched());
}

TEST_F(ActionsTest, OkSavesChanges)
{
    edit(column::kEnabled, row(0), false);
    controller().ok(nullptr);
    EXPECT_FALSE(settingsChanged);
    EXPECT_EQ(*home.cacheOnDisk(), *xmlData);
    EXPECT_TRUE(hostWasLaunched());
}

TEST_F(ActionsTest, RescanAllDropsTheWholeTableThenHandsOff)
{
    // Leaves an unsaved edit pending, so the rescan is also tried with changes in the window.
    edit(column::kEnabled, row(0), false);
    rescanAllAnswering();
    const auto onDisk = home.cacheOnDisk();
    ASSERT_TRUE(onDisk);
    // The key itself must be gone; an empty array in its place would fail here.
    EXPECT_EQ(onDisk->find(cache::kAudioUnitTableKey), nullptr);
    EXPECT_EQ(*onDisk->find("HostPrefs")->asInteger(), 42);
    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
    EXPECT_TRUE(hostWasLaunched());
}

TEST_F(ActionsTest, WithoutAHostOnlyTheApplicationEnds)
{
    const std::string bundleBefore = toolkit::applicationBundlePath();
    toolkit::setApplicationBundlePath(home.path() + "/Nowhere.app/Contents/Tools/Utility.app");
    controller().cancel(nullptr);
    // The path is shared by the whole process, so it is put back before the checks; otherwise
    // later tests would look for the host in the wrong place.
    toolkit::setApplicationBundlePath(bundleBefore);
    EXPECT_TRUE(toolkit::terminateWasRequested());
    // Proving that nothing starts uses up the whole wait, hence 300 ms here against five seconds
    // in hostWasLaunched.
    EXPECT_FALSE(QTest::qWaitFor([this] { return QFile::exists(launchMark()); }, 300));
}

// A save that fails keeps the window and the changes: the user is told which file and why, and
// may retry once the folder is fixed, or leave without saving.
TEST_F(ActionsTest, AFailedSaveIsShownAndNothingIsHandedOff)
{
    const QString cacheFile = QString::fromStdString(home.cachePath());
    for (const char* wayOut : {"ok", "prompt", "rescanAll"}) {
        SCOPED_TRACE(wayOut);
        // A folder where the cache file should be: no rename can replace it, not even as root.
        ASSERT_TRUE(QFile::remove(cacheFile));
        ASSERT_TRUE(QDir().mkdir(cacheFile));
        edit(column::kEnabled, row(0), false);
        if (std::string(wayOut) == "ok") {
            controller().ok(nullptr);
        } else if (std::string(wayOut) == "rescanAll") {
            rescanAllAnswering();
        } else {
            controller().quit(nullptr);
            QMessageBox* prompt = openSheet();
            ASSERT_NE(prompt, nullptr);
            pressSheetButton(prompt, QString::fromStdString(toolkit::localizedString("Save")));
        }
        QMessageBox* alert = openSheet();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->informativeText().contains(cacheFile)) << alert->informativeText().toStdString();
        EXPECT_EQ(alert->buttons().size(), 1) << "a failure the user can mend offers no way past it";
        EXPECT_FALSE(toolkit::terminateWasRequested());
        EXPECT_TRUE(settingsChanged) << "the changes are not on disk";
        pressSheetButton(alert, "OK");
        EXPECT_FALSE(QTest::qWaitFor([this] { return QFile::exists(launchMark()); }, 200));
        // The folder has to go first, because QFile::copy does not overwrite an existing path. The
        // next round also needs a plain file here for its QFile::remove.
        ASSERT_TRUE(QDir().rmdir(cacheFile));
        // These are the bytes that were loaded at the start, so the final ok meets no changed list
        // to ask about.
        ASSERT_TRUE(QFile::copy(QString::fromStdString(home.path() + "/original.plist"), cacheFile));
    }

    // Fixed: the same way out now saves and hands off.
    controller().ok(nullptr);
    EXPECT_EQ(openSheet(), nullptr);
    EXPECT_FALSE(settingsChanged);
    EXPECT_EQ(*home.cacheOnDisk(), *xmlData);
    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
    EXPECT_TRUE(hostWasLaunched());
}

// A host that never ran has no cache folder: there is no table in memory and nothing of the
// user's to keep, so a save that cannot write the checksum there stops no way out and shows no
// alert. The folder is not created (the host makes it when it first scans).
TEST_F(ControllerFixture, WithoutTheCacheFolderEveryWayOutHandsOffWithoutAnAlert)
{
    const QString cacheFolder = QString::fromStdString(home.path() + "/Library/Caches/Kalto");
    const QString launchMark = QString::fromStdString(home.path() + "/host-launched");
    ASSERT_TRUE(QDir(cacheFolder).removeRecursively());
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Rescan All", [this] { rescanAllAnswering(); }},
        {"Deselect Failed, then OK",
            [this] {
                controller().deselectFailedAUs(nullptr);
                controller().ok(nullptr);
            }},
        {"Deselect Failed, then Save in the prompt",
            [this] {
                controller().deselectFailedAUs(nullptr);
                controller().quit(nullptr);
                QMessageBox* prompt = openSheet();
                // A failed ASSERT returns from this lambda only; the checks after leave() in the
                // loop still run.
                ASSERT_NE(prompt, nullptr);
                pressSheetButton(prompt, QString::fromStdString(toolkit::localizedString("Save")));
            }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        // A mark left by the previous way out would satisfy the wait below at once, even if this
        // one started no host.
        QFile::remove(launchMark);
        startController();
        EXPECT_FALSE(settingsChanged) << "start-up leaves nothing to save";
        leave();
        // The message is evaluated only when the check fails, so openSheet() is dereferenced only
        // when there is a sheet.
        EXPECT_EQ(openSheet(), nullptr) << openSheet()->text().toStdString();
        EXPECT_TRUE(toolkit::terminateWasRequested());
        EXPECT_FALSE(settingsChanged);
        EXPECT_TRUE(QTest::qWaitFor([&launchMark] { return QFile::exists(launchMark); }, 5000));
        EXPECT_FALSE(QDir(cacheFolder).exists());
    }
}
