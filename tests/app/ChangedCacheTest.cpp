// SPDX-License-Identifier: MIT
// Kalto rewrites the cache while the window is open; the utility's save notices and asks.

#include <QTest>

#include "Application.h"
#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "CacheStore.h"
#include "Columns.h"
#include "ControllerFixture.h"

namespace {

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
        newer->set("LastScan", plist::Value::string("later"));
        home.writeCache(*newer);
        home.writeMatchingChecksum();
    }

    QMessageBox* changedSheet()
    {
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
