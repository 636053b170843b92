// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "CacheEntry.h"
#include "HistoryKeeper.h"
#include "ResultCode.h"

namespace {

// Owns a temporary directory for one test and removes it with its contents at the end.
class Folder {
public:
    Folder()
    {
        // mkdtemp writes the chosen name over the six X characters, so it needs a buffer it may
        // change.
        std::string pattern = (std::filesystem::temp_directory_path() / "keeper-XXXXXX").string();
        mPath = ::mkdtemp(pattern.data());
    }
    ~Folder()
    {
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing out
        // of a destructor.
        std::filesystem::remove_all(mPath, ignored);
    }
    // A copy would remove the same directory a second time, while the other still uses it.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    // The AUValidation folder is not created here, so the keeper has to make it when it saves.
    std::string historyFile() const { return mPath + "/AUValidation/History.plist"; }

private:
    std::string mPath;
};

// A small component table. The array and the caller hold the same dictionary, so a change made
// through the returned reference is seen in the table as well.
struct Table {
    plist::ArrayRef entries = plist::Array::make();
    plist::DictionaryRef add(std::uint8_t code, const std::string& name)
    {
        plist::DictionaryRef auEntry = plist::Dictionary::make();
        // All 20 bytes take the value of code, so entries with different codes have different
        // descriptions.
        auEntry->set(entry::kCompDesc, plist::Value::data(plist::Data(20, code)));
        auEntry->set(entry::kAUName, plist::Value::string(name));
        auEntry->set(entry::kManuName, plist::Value::string("Acme"));
        entries->append(auEntry);
        return auEntry;
    }
};

// The validation's outcome stored as the window stores it, then told to the keeper.
void validated(HistoryKeeper& keeper, const Table& table, plist::Dictionary& auEntry, std::int32_t result,
    bool timedOut = false)
{
    auEntry.set(entry::kCompatible, plist::Value::integer(result));
    ValidationFacts facts;
    facts.result = result;
    facts.timedOut = timedOut;
    facts.seconds = 0.5;
    // The failing line sits between two others, so a test can tell that it was picked out of the
    // report. Any other result, a crash included, gets the passing text.
    facts.report = result == result::kFailed ? "checking\nFAIL: render is silent\nmore\n" : "PASS\n";
    facts.toolVersion = "1.0";
    keeper.recordRun(*table.entries, auEntry, facts);
}

// The entry is switched off first and the keeper told afterwards, the same order as for a
// validation.
void switchedOff(HistoryKeeper& keeper, const Table& table, plist::Dictionary& auEntry)
{
    auEntry.set(entry::kEnable, plist::Value::boolean(false));
    keeper.noteSwitchedOff(*table.entries, auEntry);
}

}  // namespace

TEST(HistoryKeeper, AFailedComponentSwitchedOffIsOfferedOnceItsBundleChangedAndLiftedWhenSwitchedOn)
{
    Folder folder;
    // The lookup captures this by reference, so assigning to its fields later stands for a changed
    // bundle without touching any files.
    history::BundleNow bundle{0x10000, "stamp-1"};
    const auto lookup = [&bundle](const plist::Dictionary&) { return std::optional(bundle); };
    Table table;
    const plist::DictionaryRef reverb = table.add(1, "Reverb");
    const plist::DictionaryRef delay = table.add(2, "Delay");
    {
        HistoryKeeper keeper(folder.historyFile(), lookup);
        validated(keeper, table, *reverb, result::kFailed);
        switchedOff(keeper, table, *reverb);
        switchedOff(keeper, table, *delay);  // the user's own choice: nothing recorded
        // False means that the save went well: the keeper created below finds the record in the
        // file.
        ASSERT_FALSE(keeper.saveIfChanged());
    }
    HistoryKeeper keeper(folder.historyFile(), lookup);
    // The first keeper is gone, so whatever is found from here on came from the file.
    keeper.load();
    const history::Record* record = keeper.recordOf(*table.entries, *reverb);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->switchedOff);
    EXPECT_EQ(record->switchedOff->why, history::kWhyFailed);
    EXPECT_EQ(record->switchedOff->firstFailingLine, "FAIL: render is silent");
    EXPECT_EQ(keeper.recordOf(*table.entries, *delay), nullptr);
    // The stamp is still stamp-1, the one Reverb was switched off with, so there is nothing to
    // offer.
    EXPECT_TRUE(keeper.changedWhileSwitchedOff(*table.entries).empty());
    // What the headless report says of each.
    ASSERT_TRUE(keeper.heldOffOf(*table.entries, *reverb));
    EXPECT_EQ(keeper.heldOffOf(*table.entries, *reverb)->off.why, history::kWhyFailed);
    EXPECT_FALSE(keeper.heldOffOf(*table.entries, *reverb)->changedSince);
    EXPECT_FALSE(keeper.heldOffOf(*table.entries, *delay));

    // The declared version stays 0x10000; a different file stamp alone counts as a change.
    bundle.filesStamp = "stamp-2";  // its maker shipped a fix
    const auto changed = keeper.changedWhileSwitchedOff(*table.entries);
    ASSERT_EQ(changed.size(), 1U);
    EXPECT_EQ(changed.front(), reverb);
    EXPECT_TRUE(keeper.heldOffOf(*table.entries, *reverb)->changedSince);
    // Takes the list found before the validation, since the question is which of those offered
    // have passed by now.
    EXPECT_TRUE(keeper.passedSinceSwitchedOff(*table.entries, changed).empty());
    validated(keeper, table, *reverb, result::kPassed);
    EXPECT_EQ(keeper.passedSinceSwitchedOff(*table.entries, changed).size(), 1U);
    // The failure read from the file and the pass just recorded; loading and recording add up.
    EXPECT_EQ(keeper.recordOf(*table.entries, *reverb)->runs.size(), 2U);

    reverb->set(entry::kEnable, plist::Value::boolean(true));
    // Lifts the hold but keeps the record with its runs.
    keeper.noteSwitchedOn(*table.entries, *reverb);
    EXPECT_FALSE(keeper.recordOf(*table.entries, *reverb)->switchedOff);
    EXPECT_TRUE(keeper.changedWhileSwitchedOff(*table.entries).empty());
    EXPECT_FALSE(keeper.heldOffOf(*table.entries, *reverb));
}

TEST(HistoryKeeper, ATimeOutIsItsOwnReasonAndAStillFailingComponentStaysOff)
{
    Folder folder;
    history::BundleNow bundle{1, "a"};
    HistoryKeeper keeper(
        folder.historyFile(), [&bundle](const plist::Dictionary&) { return std::optional(bundle); });
    Table table;
    const plist::DictionaryRef hang = table.add(1, "Hang");
    // The report passed along here reads PASS, so the reason can only come from the timedOut flag.
    validated(keeper, table, *hang, result::kCrashed, true);
    switchedOff(keeper, table, *hang);
    EXPECT_EQ(keeper.recordOf(*table.entries, *hang)->switchedOff->why, history::kWhyTimedOut);

    // Here the stamp stays the same and the version alone moves from 1 to 2.
    bundle.declaredVersion = 2;
    const auto changed = keeper.changedWhileSwitchedOff(*table.entries);
    ASSERT_EQ(changed.size(), 1U);
    // Failing at version 2 makes 2 the bundle to compare with. The offer is therefore withdrawn at
    // 2 and returns at 3, while the component stays switched off throughout.
    validated(keeper, table, *hang, result::kFailed);
    EXPECT_TRUE(keeper.passedSinceSwitchedOff(*table.entries, changed).empty());
    EXPECT_TRUE(keeper.recordOf(*table.entries, *hang)->switchedOff);
    // Offered again only when it changes once more.
    EXPECT_TRUE(keeper.changedWhileSwitchedOff(*table.entries).empty());
    bundle.declaredVersion = 3;
    EXPECT_EQ(keeper.changedWhileSwitchedOff(*table.entries).size(), 1U);
}

// The first keeper writes Reverb, the second records Delay while that file is being read, and the
// third must find both. If the finished read replaced the new run, or the save ignored the old
// file, one would be missing.
TEST(HistoryKeeper, AReadBesideTheWindowIsTakenWholeAndARunDuringItLosesNothing)
{
    Folder folder;
    const auto lookup = [](const plist::Dictionary&) { return std::optional(history::BundleNow{1, "a"}); };
    Table table;
    const plist::DictionaryRef reverb = table.add(1, "Reverb");
    const plist::DictionaryRef delay = table.add(2, "Delay");
    {
        HistoryKeeper keeper(folder.historyFile(), lookup);
        validated(keeper, table, *reverb, result::kFailed);
        ASSERT_FALSE(keeper.saveIfChanged());
    }
    {
        HistoryKeeper keeper(folder.historyFile(), lookup);
        keeper.startLoading();
        // A validation stored while the file is still being read waits for it.
        validated(keeper, table, *delay, result::kPassed);
        // Needs no polling: recording the run already waited for the read to end, so the first
        // call must return true.
        ASSERT_TRUE(keeper.finishLoading());
        ASSERT_FALSE(keeper.saveIfChanged());
    }
    HistoryKeeper keeper(folder.historyFile(), lookup);
    keeper.startLoading();
    // With no run recorded meanwhile, finishLoading returns false until the read is done, so it is
    // asked again every millisecond.
    while (!keeper.finishLoading())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NE(keeper.recordOf(*table.entries, *reverb), nullptr);
    EXPECT_NE(keeper.recordOf(*table.entries, *delay), nullptr);
}
