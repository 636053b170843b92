// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <cstring>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "Columns.h"
#include "ControllerFixture.h"
#include "ResultCode.h"

class RevalidationTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ::unsetenv("FAKE_TESMO_RESULT");
        ::unsetenv("FAKE_TESMO_NOTE");
        home.installComponentWithResource("Chorus", "aufx", "chor", "acme", 0x00020304);
        home.installComponent("Plain", "aufx", "plan", "acme");
        auto chorus = makeEntry({"Chorus", "Acme", compDesc("aufx", "chor", "acme"), result::kFailed,
            plist::Value::boolean(false), 7});
        chorus->set(entry::kIOList, plist::Value::string("stereo"));
        home.writeCache(*makeCache({
            chorus,
            makeEntry({"NoDesc", "Acme", std::nullopt, result::kPassed}),
            makeEntry({"Plain", "Acme", compDesc("aufx", "plan", "acme"), result::kPassed}),
        }));
        home.writeMatchingChecksum();
        startController();
        ASSERT_EQ(tableNames(), (std::vector<std::string>{"Chorus", "NoDesc", "Plain"}));
    }
    ~RevalidationTest() override { ::unsetenv("FAKE_TESMO_RESULT"); }

    std::string logShown() { return outlet<toolkit::TextView>("textField").string(); }
    bool logWindowShown() { return outlet<toolkit::Window>("textWindow").isVisible(); }
    // Dereferences without checking, so the entry must hold the key with an integer value.
    std::int64_t stored(int index, const char* key) { return *entryAt(index).find(key)->asInteger(); }
};

TEST_F(RevalidationTest, UntickingStoresTheChangeAndValidatesNothing)
{
    entryAt(0).set(entry::kEnable, plist::Value::boolean(true));
    edit(column::kEnabled, row(0), false);
    EXPECT_EQ(entryAt(0).find(entry::kEnable)->asBoolean(), false);
    EXPECT_TRUE(settingsChanged);
    EXPECT_EQ(stored(0, entry::kCompatible), -1);
    EXPECT_FALSE(logWindowShown());
    EXPECT_FALSE(outlet<toolkit::Window>("waitWindow").isVisible());
}

TEST_F(RevalidationTest, TickingValidatesAndStoresResultAndVersion)
{
    edit(column::kEnabled, row(0), true);
    EXPECT_EQ(entryAt(0).find(entry::kEnable)->asBoolean(), true);
    EXPECT_EQ(stored(0, entry::kCompatible), 2);
    EXPECT_EQ(stored(0, entry::kVers), 0x00020304);
    EXPECT_EQ(entryAt(0).find(entry::kIOList), nullptr);
    EXPECT_TRUE(settingsChanged);
    EXPECT_FALSE(outlet<toolkit::Window>("waitWindow").isVisible());
    EXPECT_TRUE(logWindowShown());
    EXPECT_EQ(logShown(), "checked aufx chor acme with -qp (first)\n") << "start-up messages were cleared";
}

TEST_F(RevalidationTest, ResultCodesAndTheirLogLines)
{
    const struct {
        const char* mode;
        std::int64_t code;
        bool crashLine;
    } cases[] = {{"pass", 2, false}, {"fail", -1, false}, {"crash", -2, true}, {"unknown", -2, true}};
    for (const auto& c : cases) {
        ::setenv("FAKE_TESMO_RESULT", c.mode, 1);
        edit(column::kRescan, row(0), true);
        EXPECT_EQ(stored(0, entry::kCompatible), c.code) << c.mode;
        EXPECT_EQ(logShown().find("AU VALIDATION CRASHED.") != std::string::npos, c.crashLine) << c.mode;
    }
    ::setenv("FAKE_TESMO_RESULT", "fail", 1);
    edit(column::kRescan, row(0), true);
    EXPECT_NE(logShown().find("100% of %s checks failed"), std::string::npos)
        << "output is text, not a format";
}

TEST_F(RevalidationTest, RescanLeavesTheTickAloneAndAnUnreadableVersionIsLogged)
{
    edit(column::kRescan, row(2), true);
    EXPECT_EQ(entryAt(2).find(entry::kEnable), nullptr) << "the button's value is never stored";
    EXPECT_EQ(stored(2, entry::kCompatible), 2);
    EXPECT_EQ(stored(2, entry::kVers), 0);
    EXPECT_NE(logShown().find("\n\nError when reading version from AU.\n"), std::string::npos);

    home.removeComponent("Plain");
    edit(column::kRescan, row(2), true);
    EXPECT_EQ(stored(2, entry::kVers), 0);
    EXPECT_EQ(logShown().find("Error when reading version"), std::string::npos) << "gone: no message";
}

TEST_F(RevalidationTest, EachRunShowsOnlyItsOwnLog)
{
    edit(column::kRescan, row(0), true);
    ::setenv("FAKE_TESMO_NOTE", "second", 1);
    edit(column::kRescan, row(0), true);
    ::unsetenv("FAKE_TESMO_NOTE");
    EXPECT_EQ(logShown(), "checked aufx chor acme with -qp (second)\n");
}

TEST_F(RevalidationTest, ALongLogIsCutAtItsCapacity)
{
    ::setenv("FAKE_TESMO_RESULT", "flood", 1);
    edit(column::kRescan, row(0), true);
    EXPECT_LE(std::strlen(logBuffer), kLogBufferSize - 1);
    // The tool's own output is clipped to its capture buffer; the sink cuts what it is given.
    std::memset(logBuffer, 0, sizeof logBuffer);
    const std::string chunk(60000, 'y');
    myLogFunc(chunk.c_str());
    myLogFunc(chunk.c_str());
    myLogFunc("more");
    EXPECT_EQ(std::strlen(logBuffer), kLogBufferSize - 1);
    EXPECT_EQ(logBuffer[kLogBufferSize - 2], 'y');
}

TEST_F(RevalidationTest, OtherColumnsAndEntriesWithoutADescription)
{
    edit(column::kName, row(0), std::string("Renamed"));
    EXPECT_EQ(*entryAt(0).find(entry::kAUName)->asString(), "Chorus");
    EXPECT_FALSE(settingsChanged);

    edit(column::kEnabled, row(1), true);
    EXPECT_EQ(entryAt(1).find(entry::kEnable)->asBoolean(), true) << "the tick stays stored";
    EXPECT_EQ(stored(1, entry::kCompatible), 2);
    EXPECT_FALSE(logWindowShown());
    QMessageBox* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->text().toStdString() + sheet->informativeText().toStdString(), std::string())
        << "the sheet says what went wrong";
}

TEST_F(RevalidationTest, ACutShortDescriptionDescribesNothing)
{
    plist::Data cut = compDesc("aufx", "chor", "acme");
    cut.resize(12);
    entryAt(0).set(entry::kCompDesc, plist::Value::data(cut));
    EXPECT_EQ(cell(column::kRescan, row(0)), toolkit::ObjectValue(false)) << "not installed";
    edit(column::kRescan, row(0), true);
    EXPECT_EQ(stored(0, entry::kCompatible), -1) << "not validated";
    EXPECT_NE(openSheet(), nullptr);
}
