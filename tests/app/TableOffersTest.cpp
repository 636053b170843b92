// SPDX-License-Identifier: MIT
// The offers above the table, without the window: which record the choices' line offers and
// what it says, what Switch Off Again and Dismiss do to the records, and the pair every wipe
// keeps first (or the reason it could not, when the choices could not be recorded either).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Application.h"
#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "ChoicesFile.h"
#include "LocalizedFormat.h"
#include "TableOffers.h"
#include "TestHome.h"

namespace {

plist::DictionaryRef entryOf(const char* name, bool on)
{
    return makeEntry({name, "Acme", compDesc("aufx", name, "acme"), 2, plist::Value::boolean(on)});
}

plist::ArrayRef tableOf(const std::vector<plist::DictionaryRef>& entries)
{
    auto table = plist::Array::make();
    for (const auto& entry : entries)
        table->append(entry);
    return table;
}

std::string rescannedText(std::size_t switchedOff)
{
    return localizedFormat(toolkit::localizableKey("Kalto rescanned your components. Before, you "
                                                   "had switched off %1 of them."),
        {std::to_string(switchedOff)});
}

class TableOffersTest : public ::testing::Test {
protected:
    std::string folder() const { return home.path() + "/Own"; }
    std::string choicesPath() const { return folder() + "/" + choices::kChoicesFolder; }
    // A record of a table before a wipe, at a time of its own.
    void record(const std::vector<plist::DictionaryRef>& entries, int second = 0) const
    {
        const auto table = tableOf(entries);
        plist::Date time = choices::now();
        time.seconds += second;
        ASSERT_FALSE(choices::recordSnapshot(
            choices::recordedEntries(table.get()), choices::kReasonRescanAll, time, choicesPath()));
    }

    TestHome home;
};

}  // namespace

TEST_F(TableOffersTest, TheChoicesLineAtStartUpAndWhenAskedFor)
{
    const std::string none = toolkit::localizedString("There are no earlier choices to restore.");
    const struct {
        const char* what;
        std::optional<std::vector<plist::DictionaryRef>> recorded;  // none: no record
        bool dismissed;
        std::vector<plist::DictionaryRef> table;
        bool atStartUp;
        bool shown;
        std::string text;
    } cases[] = {
        {"no record, at start-up", std::nullopt, false, {entryOf("Amp", true)}, true, false, ""},
        {"no record, asked for", std::nullopt, false, {entryOf("Amp", true)}, false, true, none},
        {"an entry that was off is on again", std::vector{entryOf("Amp", false), entryOf("Gone", false)},
            false, {entryOf("Amp", true)}, true, true, rescannedText(2)},
        {"the same over a table without entries", std::vector{entryOf("Amp", false)}, false, {}, true, false,
            ""},
        {"what was off is still off, at start-up", std::vector{entryOf("Amp", false)}, false,
            {entryOf("Amp", false)}, true, false, ""},
        {"what was off is still off, asked for", std::vector{entryOf("Amp", false)}, false,
            {entryOf("Amp", false)}, false, true, rescannedText(1)},
        {"a dismissed record, at start-up", std::vector{entryOf("Amp", false)}, true, {entryOf("Amp", true)},
            true, false, ""},
        {"a dismissed record, asked for", std::vector{entryOf("Amp", false)}, true, {entryOf("Amp", true)},
            false, true, rescannedText(1)},
        {"a record with nothing off, asked for", std::vector{entryOf("Amp", true)}, false,
            {entryOf("Amp", true)}, false, true, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder());
        if (c.recorded)
            record(*c.recorded);
        if (c.dismissed) {
            const auto records = choices::readChoices(choicesPath()).snapshots;
            ASSERT_EQ(records.size(), 1u);
            ASSERT_FALSE(choices::dismissSnapshot(records.back().time, choicesPath()));
        }
        TableOffers offers(folder());
        const auto table = tableOf(c.table);
        const TableOffers::ChoicesLine line = offers.offerChoices(table.get(), c.atStartUp);
        EXPECT_EQ(line.shown, c.shown);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.offersSwitchOff, c.text == rescannedText(1) || c.text == rescannedText(2));
        EXPECT_EQ(offers.acceptChoices(table.get()).has_value(), line.offersSwitchOff)
            << "only an offered record can be accepted";
    }
}

TEST_F(TableOffersTest, SwitchOffAgainAndDismissEndTheOffer)
{
    // The older record is not the one offered: the newest speaks for the last rebuild.
    record({entryOf("Old", false)}, 0);
    record({entryOf("Amp", false), entryOf("Gone", false), entryOf("Bass", true)}, 1);
    const auto table = tableOf({entryOf("Amp", true), entryOf("Bass", true), entryOf("Old", true)});
    TableOffers offers(folder());

    ASSERT_TRUE(offers.offerChoices(table.get(), true).shown);
    const std::optional<ChoicesRestore> plan = offers.acceptChoices(table.get());
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->toSwitchOff.size(), 1u);
    EXPECT_EQ(*entry::text(*plan->toSwitchOff[0], entry::kAUName), "Amp");
    EXPECT_EQ(plan->toSwitchOff[0], table->at(0).asDictionary()) << "the table's own entry, to untick";
    ASSERT_EQ(plan->unmatched.size(), 1u);
    EXPECT_EQ(*entry::text(*plan->unmatched[0], entry::kAUName), "Gone");
    EXPECT_FALSE(offers.acceptChoices(table.get())) << "accepted once";

    // Dismissed: no longer offered at start-up, still there when asked for; the records stay.
    ASSERT_TRUE(offers.offerChoices(table.get(), true).shown);
    offers.dismissChoices();
    EXPECT_FALSE(offers.acceptChoices(table.get()));
    EXPECT_FALSE(offers.offerChoices(table.get(), true).shown);
    EXPECT_TRUE(offers.offerChoices(table.get(), false).offersSwitchOff);
    EXPECT_EQ(choices::readChoices(choicesPath()).snapshots.size(), 2u);

    // The table went: nothing is offered for it any more.
    offers.withdrawChoices();
    EXPECT_FALSE(offers.acceptChoices(table.get()));
}

TEST_F(TableOffersTest, EveryWipeKeepsThePairFirstOrSaysWhyNot)
{
    const auto cacheDictionary = makeCache({entryOf("Amp", false)});
    home.writeCache(*cacheDictionary);
    home.writeMatchingChecksum();
    const auto table = cacheDictionary->find(cache::kAudioUnitTableKey)->asArray();
    TableOffers offers(folder());

    // A table without entries has nothing to keep.
    const auto empty = plist::Array::make();
    EXPECT_FALSE(
        offers.keepBeforeWipe(empty.get(), choices::kReasonRescanAll, home.cachePath(), home.checksumPath()));
    EXPECT_EQ(offers.clearedList(), nullptr);
    EXPECT_FALSE(offers.offersClearedList(nullptr, false));

    ASSERT_FALSE(
        offers.keepBeforeWipe(table.get(), choices::kReasonRescanAll, home.cachePath(), home.checksumPath()));
    ASSERT_NE(offers.clearedList(), nullptr);
    EXPECT_TRUE(*offers.clearedList() == *cacheDictionary);
    const auto records = choices::readChoices(choicesPath()).snapshots;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].reason, choices::kReasonRescanAll);
    const struct {
        const char* what;
        plist::ArrayRef table;
        bool leftAsFound;
        bool offered;
    } lines[] = {
        {"no table", nullptr, false, true},
        {"a table without entries", plist::Array::make(), false, true},
        {"a table with entries", table, false, false},
        {"the pair left as found", nullptr, true, false},
    };
    for (const auto& line : lines)
        EXPECT_EQ(offers.offersClearedList(line.table.get(), line.leftAsFound), line.offered) << line.what;

    // Nowhere to keep anything: the folder is a file. The pair's reason is given.
    TableOffers blocked(home.path() + "/Blocked");
    std::ofstream(home.path() + "/Blocked") << "x";
    const auto refused = blocked.keepBeforeWipe(
        table.get(), choices::kReasonRescanAll, home.cachePath(), home.checksumPath());
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->path.find(home.path() + "/Blocked"), std::string::npos) << refused->path;
    EXPECT_FALSE(refused->reason.empty());
    EXPECT_FALSE(blocked.offersClearedList(nullptr, false));
}
