// SPDX-License-Identifier: MIT
// The user's choices across a wipe: recorded before Rescan All and before the start-up wipe,
// offered once the host has rebuilt the table, and switched off again only by the click.

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "CacheStore.h"
#include "ChoicesFile.h"
#include "Columns.h"
#include "ControllerFixture.h"
#include "ResultCode.h"

#include <map>

namespace {

// Follows the user's on and off choices through a wipe of the component list. A wipe first stores
// a snapshot of the entries in the Choices folder; a later start compares the latest choices with
// the rebuilt table and offers to switch the matching rows off again. The cases prepare the cache,
// its checksum and any earlier snapshots on disk, start the controller, and then look at the
// table, the notice and the files. The home folder lasts through a case, so a second
// startController acts as the next launch and sees what the first one left.
plist::Value on()
{
    return plist::Value::boolean(true);
}
plist::Value off()
{
    return plist::Value::boolean(false);
}

}  // namespace

class ChoicesTest : public ControllerFixture {
protected:
    std::string choicesPath() const
    {
        return home.path() + "/Library/Application Support/AUValidation/Choices";
    }
    // Reads the folder anew on each call, so a case sees what is on disk now and not what the
    // controller remembers.
    std::vector<choices::Snapshot> recorded() const { return choices::readChoices(choicesPath()).snapshots; }
    // Keyed by name, with true for a component that was left on. Entries sharing a name would
    // collapse into one, so the cases give each its own.
    static std::map<std::string, bool> enableByName(const choices::Snapshot& snapshot)
    {
        std::map<std::string, bool> states;
        for (const plist::DictionaryRef& recordedEntry : snapshot.entries)
            states[*recordedEntry->find(entry::kAUName)->asString()]
                = !choices::wasSwitchedOff(*recordedEntry);
        return states;
    }
    // The checksum is made from the file just written, so it has to come second. A case that wants
    // an untrusted list overwrites the checksum afterwards.
    void writeTrustedCache(const std::vector<plist::DictionaryRef>& entries)
    {
        home.writeCache(*makeCache(entries));
        home.writeMatchingChecksum();
    }
    // Reads the entry behind the table row, which includes edits not saved yet.
    bool enabled(const std::string& name)
    {
        return *entryOfItem(itemNamed(name)).find(entry::kEnable)->asBoolean();
    }
    toolkit::TextField& notice() { return outlet<toolkit::TextField>("choicesNotice"); }
    toolkit::Button& switchOffButton() { return outlet<toolkit::Button>("switchOffAgainButton"); }
    // The text and its Dismiss button belong together, so the line counts as shown only when both
    // are visible.
    bool lineShown()
    {
        return !notice().isHidden() && !outlet<toolkit::Button>("dismissChoicesButton").isHidden();
    }
    std::string logText() { return outlet<toolkit::TextView>("textField").string(); }
};

TEST_F(ChoicesTest, RescanAllRecordsWhatTheTableShowsThenWipesAsBefore)
{
    home.installComponent("Amp", "aufx", "ampl", "acme");
    writeTrustedCache(
        {makeEntry({"Amp", "Acme", compDesc("aufx", "ampl", "acme"), result::kPassed, on(), 0x010203}),
            makeEntry({"Gone", "Acme", compDesc("aufx", "gone", "acme"), result::kFailed, off(), 0x010000})});
    startController();
    edit(column::kEnabled, itemNamed("Amp"), false);  // unsaved, but what the user sees
    rescanAllAnswering();

    const auto snapshots = recorded();
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].reason, "Rescan All");
    // Amp is still on in the cache file and off only in the table, so false here shows that the
    // record is taken from the table. Gone is recorded although it has no bundle.
    EXPECT_EQ(enableByName(snapshots[0]), (std::map<std::string, bool>{{"Amp", false}, {"Gone", false}}));
    const plist::Dictionary& amp = *snapshots[0].entries[0];
    // The description, name and maker are what a later table can be matched by, so they have to be
    // in the record with the state.
    EXPECT_EQ(*amp.find(entry::kCompDesc)->asData(), compDesc("aufx", "ampl", "acme"));
    EXPECT_EQ(*amp.find(entry::kManuName)->asString(), "Acme");
    EXPECT_EQ(amp.find(entry::kVers)->asInteger(), 0x010203);
    EXPECT_EQ(amp.find(entry::kCompatible)->asInteger(), result::kPassed);
    // A minute of leeway for a slow run; a time of zero or one left over from elsewhere would
    // still fail.
    EXPECT_GT(snapshots[0].time.seconds, choices::now().seconds - 60);
    // The wipe itself is unchanged.
    EXPECT_EQ(home.cacheOnDisk()->find(cache::kAudioUnitTableKey), nullptr);
    EXPECT_TRUE(toolkit::terminateWasRequested());
}

TEST_F(ChoicesTest, TheStartUpWipeRecordsTheCacheItCouldNotTrust)
{
    writeTrustedCache({makeEntry({"Amp", "Acme", compDesc("aufx", "ampl", "acme"), result::kPassed, off()})});
    // Replaces the checksum that writeTrustedCache has just made, so the start finds a pair that
    // does not fit and wipes the list.
    home.writeChecksumBytes(plist::Data(16, 0));
    startController();
    const auto snapshots = recorded();
    ASSERT_EQ(snapshots.size(), 1u);
    // The reason tells this record from one made by Rescan All.
    EXPECT_EQ(snapshots[0].reason, "Checksum mismatch");
    EXPECT_EQ(enableByName(snapshots[0]), (std::map<std::string, bool>{{"Amp", false}}));
    // The wipe has emptied the table, yet the snapshot above still holds Amp, so the record must
    // have been made from the cache before it went.
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(lineShown()) << "nothing to switch off in an empty table";
}

TEST_F(ChoicesTest, ACacheThatCannotBeReadLeavesTheRecordAsItWas)
{
    writeTrustedCache({makeEntry({"Amp", "Acme", compDesc("aufx", "ampl", "acme"), result::kPassed, off()})});
    // One good record to lose. The call returns false on success, and the time of 1 second makes
    // it older than anything recorded now.
    ASSERT_FALSE(
        choices::recordSnapshot({makeEntry({"Earlier", "Acme"})}, "Rescan All", {1, 0}, choicesPath()));
    // The file names are compared as well as the count, which also catches a record that was
    // replaced or renamed.
    const auto before = QDir(QString::fromStdString(choicesPath())).entryList(QDir::Files);
    // One content that cannot be parsed and one file with nothing in it. Neither has choices to
    // record, so an empty snapshot must not push out the earlier one.
    for (const std::string bytes : {"not a property list", ""}) {
        QFile file(QString::fromStdString(home.cachePath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        startController();  // the checksum no longer fits: the start-up wipe runs
        EXPECT_EQ(QDir(QString::fromStdString(choicesPath())).entryList(QDir::Files), before) << bytes;
        EXPECT_EQ(recorded().size(), 1u) << bytes;
    }
}

TEST_F(ChoicesTest, TheLastFewRecordsAreKept)
{
    // Times 1 to 7 stand for seven wipes in a row.
    for (std::int64_t i = 1; i <= 7; ++i)
        ASSERT_FALSE(choices::recordSnapshot(
            {makeEntry({"Entry " + std::to_string(i), "Acme"})}, "Rescan All", {i, 0}, choicesPath()));
    const auto snapshots = recorded();
    ASSERT_EQ(snapshots.size(), choices::kKeptSnapshots);
    // Records 1 and 2 were dropped and 3 to 7 remain, five in all, with the oldest first.
    EXPECT_EQ(snapshots.front().time.seconds, 3);
    EXPECT_EQ(snapshots.back().time.seconds, 7);
}

// The host rebuilt the table: every component is on again, in its own order, some with a new
// version, one gone, two sharing one description.
class RebuiltTableTest : public ChoicesTest {
protected:
    void SetUp() override
    {
        // Both twins carry this one description, so only the name can tell which of them was off.
        const auto shared = compDesc("aufx", "shrd", "acme");
        // Four entries are off here: Moved, Updated, Gone and Twin B. The first two have versions,
        // so that a changed one can be told from an unchanged one.
        ASSERT_FALSE(choices::recordSnapshot(
            {makeEntry({"Moved", "Acme", compDesc("aufx", "movd", "acme"), result::kPassed, off(), 0x010000}),
                makeEntry(
                    {"Updated", "Acme", compDesc("aufx", "updt", "acme"), result::kPassed, off(), 0x010000}),
                makeEntry({"Gone", "Acme", compDesc("aufx", "gone", "acme"), result::kFailed, off()}),
                makeEntry({"Twin B", "Acme", shared, result::kPassed, off()}),
                makeEntry({"Twin A", "Acme", shared, result::kPassed, on()}),
                makeEntry({"Kept On", "Acme", compDesc("aufx", "kpon", "acme"), result::kPassed, on()})},
            "Rescan All", choices::now(), choicesPath()));
        // The order differs from the snapshot, so matching by position would hit the wrong rows.
        // Updated has gone from 1.0.0 to 1.3.0 and Gone is missing. The controller is not started
        // here; each case does that itself.
        writeTrustedCache({makeEntry({"Twin A", "Acme", shared, result::kPassed, on()}),
            makeEntry({"Kept On", "Acme", compDesc("aufx", "kpon", "acme"), result::kPassed, on()}),
            makeEntry({"Updated", "Acme", compDesc("aufx", "updt", "acme"), result::kPassed, on(), 0x010300}),
            makeEntry({"Twin B", "Acme", shared, result::kPassed, on()}),
            makeEntry({"Moved", "Acme", compDesc("aufx", "movd", "acme"), result::kPassed, on(), 0x010000})});
    }
};

TEST_F(RebuiltTableTest, TheLineOffersTheChoicesAndNothingChangesWithoutTheClick)
{
    startController();
    ASSERT_TRUE(lineShown());
    EXPECT_FALSE(switchOffButton().isHidden());
    // The 4 counts what was switched off before the wipe, so Gone is included although the table
    // no longer has it.
    EXPECT_EQ(
        notice().stringValue(), "Kalto rescanned your components. Before, you had switched off 4 of them.");
    EXPECT_EQ(openSheet(), nullptr) << "a line, not an alert";
    // Making the offer is no edit, so closing the window now would have nothing to save.
    EXPECT_FALSE(settingsChanged);
    for (const char* name : {"Moved", "Updated", "Twin A", "Twin B", "Kept On"})
        EXPECT_TRUE(enabled(name)) << name;
}

TEST_F(RebuiltTableTest, SwitchThemOffAgainUnticksTheMatchesAndLogsTheRest)
{
    startController();
    // Taken before the click, to show further down that the click changes the table but not the
    // file.
    const auto before = home.cacheOnDisk();
    controller().switchChoicesOffAgain(nullptr);
    EXPECT_TRUE(settingsChanged);
    EXPECT_FALSE(lineShown());
    // Updated is matched in spite of its new version: a choice belongs to the component, not to
    // one release of it.
    for (const char* name : {"Moved", "Updated", "Twin B"})
        EXPECT_FALSE(enabled(name)) << name;
    // Twin A has the description of Twin B, which was off, but was itself on and has to stay on.
    for (const char* name : {"Twin A", "Kept On"})
        EXPECT_TRUE(enabled(name)) << name;
    // Unticking validates nothing: results and versions are as the host wrote them.
    EXPECT_EQ(entryOfItem(itemNamed("Updated")).find(entry::kVers)->asInteger(), 0x010300);
    EXPECT_EQ(entryOfItem(itemNamed("Moved")).find(entry::kCompatible)->asInteger(), result::kPassed);
    // Listed in a small window of their own, not in the validation log.
    QMessageBox* gone = openSheet();
    ASSERT_NE(gone, nullptr);
    const auto* list = gone->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    QStringList listed;
    for (int i = 0; i < list->count(); ++i)
        listed << list->item(i)->text();
    // Gone is the one choice with no row to apply it to, so it is named with its maker; matched
    // components such as Moved stay out of the list.
    EXPECT_TRUE(listed.contains("Gone (Acme)")) << listed.join(", ").toStdString();
    EXPECT_FALSE(listed.join(", ").contains("Moved"));
    EXPECT_FALSE(widget("textWindow")->isVisible()) << "nothing was validated";
    pressSheetButton(gone, "OK");
    EXPECT_TRUE(*home.cacheOnDisk() == *before) << "nothing is saved before OK";
    // OK is what writes the unticked rows; until then they exist only in the table.
    controller().ok(nullptr);
    const auto saved = home.cacheOnDisk();
    ASSERT_TRUE(saved);
    // Collected by name because the saved order does not matter here, only the state of each
    // entry.
    std::map<std::string, bool> savedStates;
    for (const plist::Value& element : saved->find(cache::kAudioUnitTableKey)->asArray()->items())
        savedStates[*element.asDictionary()->find(entry::kAUName)->asString()]
            = *element.asDictionary()->find(entry::kEnable)->asBoolean();
    EXPECT_EQ(savedStates,
        (std::map<std::string, bool>{
            {"Moved", false}, {"Updated", false}, {"Twin B", false}, {"Twin A", true}, {"Kept On", true}}));
}

TEST_F(RebuiltTableTest, DismissKeepsTheRecordForRestoreChoices)
{
    startController();
    controller().dismissChoices(nullptr);
    EXPECT_FALSE(lineShown());
    EXPECT_FALSE(settingsChanged);
    // Dismissing marks the record and keeps it, so the choices can still be asked for.
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_TRUE(recorded()[0].dismissed);

    // The mark has to come from disk here, as this start has only the files to go by.
    startController();
    EXPECT_FALSE(lineShown()) << "a dismissed offer does not come back by itself";
    // Asking explicitly overrides the mark. The line returns, but the rows still change only with
    // the click that follows.
    controller().restoreChoices(nullptr);
    ASSERT_TRUE(lineShown());
    EXPECT_FALSE(settingsChanged);
    controller().switchChoicesOffAgain(nullptr);
    EXPECT_FALSE(enabled("Moved"));
    EXPECT_TRUE(settingsChanged);
}

TEST_F(RebuiltTableTest, NoOfferOnceTheChoicesAreBack)
{
    startController();
    controller().switchChoicesOffAgain(nullptr);
    controller().ok(nullptr);
    // Gone is still off in the record and has no row, but a choice that cannot be applied must not
    // bring the offer back. The others already match.
    startController();
    EXPECT_FALSE(lineShown());
}

TEST_F(ChoicesTest, ADamagedRecordIsMovedAsideWithALineAndTheOthersStay)
{
    writeTrustedCache({makeEntry({"Amp", "Acme", compDesc("aufx", "ampl", "acme"), result::kPassed, on()})});
    // The good record holds one component switched off, which is where the 1 in the notice below
    // comes from. It is not in the table, and is counted all the same.
    ASSERT_FALSE(
        choices::recordSnapshot({makeEntry({"Earlier", "Acme", compDesc("aufx", "erlr", "acme"), 2, off()})},
            "Rescan All", {1, 0}, choicesPath()));
    int round = 0;
    // The first is well formed but has a string under Snapshots; the second cannot be parsed at
    // all. Both must be treated as damaged.
    for (const std::string& damaged :
        {std::string("<plist><dict><key>Snapshots</key><string>x</string></dict></plist>"),
            std::string("\x01\x02 not a list")}) {
        // The names end in 2 and then 3, so each pass damages a file of its own and the first pass
        // cannot hide the second.
        const std::string name = "/00000000000" + std::to_string(2 + round++) + ".plist";
        QFile file(QString::fromStdString(choicesPath() + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged.data(), static_cast<qint64>(damaged.size()));
        file.close();
        // Where it would go is taken by a folder that is not empty: it goes beside that.
        QDir().mkpath(QString::fromStdString(choicesPath() + name + ".damaged/inside"));
        ::testing::internal::CaptureStderr();
        // The capture spans the start and the restore, so the message is caught whichever of the
        // two reads the damaged file.
        startController();
        controller().restoreChoices(nullptr);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(name), std::string::npos) << said;
        EXPECT_EQ(notice().stringValue(),
            "Kalto rescanned your components. Before, you had switched off 1 of them.")
            << "the record before it still counts";
        // With ".damaged" taken, the next free name is ".damaged-2". The bytes must be unchanged,
        // so that whatever is left in the file can still be recovered.
        EXPECT_EQ(bundle::readFileBytes(choicesPath() + name + ".damaged-2"),
            plist::Data(damaged.begin(), damaged.end()));
        // The file has left its old name, so the next reading does not stumble over it again.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(choicesPath() + name)));
    }
    // A wipe records the choices all the same.
    rescanAllAnswering();
    // The earlier good record and the one from this wipe; the two moved aside no longer count.
    EXPECT_EQ(recorded().size(), 2u);
}

// Every wipe can be undone: the start-up wipe keeps the pair it replaces, the line above the
// empty table offers it back, and putting it back saves it with a checksum of its own. When
// neither the pair nor the choices can be kept (the utility's folder cannot be made), nothing
// is wiped: at start-up the untrusted list is left as it was, and Rescan All says why.
TEST_F(ChoicesTest, EveryWipeCanBeUndoneOrIsRefused)
{
    writeTrustedCache({makeEntry({"Amp", "Acme", compDesc("aufx", "ampl", "acme"), 2, off()})});
    // Spoils the pair, so that the start below wipes the list and keeps a copy of it.
    home.writeChecksumBytes(plist::Data(16, 0));
    startController();
    EXPECT_EQ(rowCount(), 0);
    toolkit::Button& putBack = outlet<toolkit::Button>("putClearedListBackButton");
    ASSERT_FALSE(putBack.isHidden()) << "the cleared list is not offered";
    controller().putClearedListBack(nullptr);
    EXPECT_TRUE(putBack.isHidden());
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"Amp"}));
    // The list comes back with its states: Amp was off before the wipe and is off again.
    EXPECT_FALSE(enabled("Amp"));
    // The restored cache and its checksum must fit each other on disk, or the next start would
    // wipe the list again.
    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
    // Putting the list back has already saved it, so nothing is left for OK to write.
    EXPECT_FALSE(settingsChanged);
    startController();
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"Amp"}));
    EXPECT_TRUE(outlet<toolkit::Button>("putClearedListBackButton").isHidden()) << "no offer beside a table";

    // Nowhere to keep anything: the utility's folder is a file.
    QDir(QString::fromStdString(home.path() + "/Library/Application Support/AUValidation"))
        .removeRecursively();
    // A plain file under the folder's name makes creating the folder fail, and with it both the
    // copy and the record of choices.
    QFile blocker(QString::fromStdString(home.path() + "/Library/Application Support/AUValidation"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The bytes before the refused wipes; each check below compares the file with them.
    const auto trusted = bundle::readFileBytes(home.cachePath());
    rescanAllAnswering();
    ASSERT_NE(openSheet(), nullptr) << "refused without a word";
    EXPECT_EQ(openSheet()->text().toStdString(),
        "The component list was not cleared: neither a copy of it nor your choices could be kept.");
    EXPECT_EQ(bundle::readFileBytes(home.cachePath()), trusted);
    // A completed Rescan All ends the program; a refused one has to leave the window open.
    EXPECT_FALSE(toolkit::terminateWasRequested());
    pressSheetButton(openSheet(), "OK");

    // The same blocked folder, now with a checksum that does not fit, so that the start-up wipe is
    // the one to be refused.
    home.writeChecksumBytes(plist::Data(16, 0));
    startController();
    EXPECT_EQ(bundle::readFileBytes(home.cachePath()), trusted) << "the start-up wiped all the same";
    EXPECT_EQ(rowCount(), 0) << "an untrusted list is not shown";
    // Tries an edit and a save on the empty table. Saving it would replace the kept list with an
    // empty one, which would be the refused wipe by another route.
    controller().deselectFailedAUs(nullptr);
    controller().ok(nullptr);
    EXPECT_EQ(bundle::readFileBytes(home.cachePath()), trusted);
    // The checksum matters as much as the cache: a fitting one written here would make the
    // untrusted list pass at the next start.
    EXPECT_EQ(home.checksumOnDisk(), plist::Data(16, 0)) << "the pair is left as it was found";
}
