// SPDX-License-Identifier: MIT
// A component switched off because it failed is offered again once its bundle changed: the
// offer, Validate Them, Switch Them On and OK, with the history of both runs in the utility's
// own file.

#include <QCheckBox>
#include <QTest>

#include <cstdlib>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "ComponentHistory.h"
#include "ControllerFixture.h"
#include "ResultCode.h"

// Runs the whole controller over two components, Amp and Gate, whose installed and cached versions
// agree at the start. FAKE_TESMO_RESULT decides how the next validation ends, so a test sets it
// before each run whose outcome should differ from the last.
class HistoryFlowTest : public ControllerFixture {
protected:
    // Leaves the controller unstarted, so that a test can still put a history file in place first.
    // The checksum comes last because it has to match the cache just written.
    void SetUp() override
    {
        home.installComponent("Amp", "aufx", "ampl", "acme", 0x010000);
        home.installComponent("Gate", "aufx", "gate", "acme", 0x010000);
        home.writeCache(*makeCache({makeEntry({"Amp", "Acme", compDesc("aufx", "ampl", "acme"), 0,
                                        plist::Value::boolean(true), 0x010000}),
            makeEntry({"Gate", "Acme", compDesc("aufx", "gate", "acme"), 2, plist::Value::boolean(true),
                0x010000})}));
        home.writeMatchingChecksum();
    }
    // The variable belongs to the whole process and would steer later tests too. The destructor
    // clears it even when a failed ASSERT ended the test early.
    ~HistoryFlowTest() override { ::unsetenv("FAKE_TESMO_RESULT"); }

    std::string historyPath() const
    {
        return home.path() + "/Library/Application Support/AUValidation/History.plist";
    }
    bool enabled(const std::string& name) { return entry::enableState(entryOfItem(itemNamed(name))); }
    bool shown(const char* name) { return !outlet<toolkit::Button>(name).isHidden(); }
    std::string notice() { return outlet<toolkit::TextField>("changedWhileOffNotice").stringValue(); }
    void closeLogWindow() { controller().closeLog(nullptr); }

    // Fails Amp, switches it off with Deselect Failed, then ships a new version of its bundle.
    void failSwitchOffAndUpdate()
    {
        startController();
        ::setenv("FAKE_TESMO_RESULT", "fail", 1);
        // The run's result must already be in the entry when this returns, as Deselect Failed
        // reads it right after.
        edit("rescan", itemNamed("Amp"), true);
        closeLogWindow();
        controller().deselectFailedAUs(nullptr);
        // Inside a helper an ASSERT returns only from the helper; the calling test carries on.
        ASSERT_FALSE(enabled("Amp"));
        ASSERT_TRUE(enabled("Gate"));
        // Version 0x010000 becomes 0x010100. This has to follow the switching off, or the new
        // bundle would be the one remembered and no change would be seen.
        home.installComponent("Amp", "aufx", "ampl", "acme", 0x010100);
        // Pressed again: one already off keeps the bundle it was switched off with.
        controller().deselectFailedAUs(nullptr);
    }
    // The offer appears from the event loop, not at once. The wait keeps events running and ends
    // as soon as the button shows, or after 8 seconds with false.
    bool offered()
    {
        return QTest::qWaitFor([this] { return shown("validateChangedButton"); }, 8000);
    }
};

TEST_F(HistoryFlowTest, AnUpdatedComponentThatNowPassesIsSwitchedOnByTheUsersClicks)
{
    failSwitchOffAndUpdate();
    ASSERT_TRUE(offered());
    EXPECT_EQ(notice(), "1 switched-off component has changed since it failed.");
    EXPECT_FALSE(enabled("Amp"));  // nothing is switched on by itself

    ::setenv("FAKE_TESMO_RESULT", "pass", 1);
    controller().performAction("validateChangedWhileOff:", nullptr);
    closeLogWindow();
    EXPECT_EQ(entry::resultCode(entryOfItem(itemNamed("Amp"))), result::kPassed);
    // A pass alone leaves Amp off; it only brings up the Switch Them On button.
    EXPECT_FALSE(enabled("Amp"));
    ASSERT_TRUE(shown("switchPassedOnButton"));
    EXPECT_EQ(notice(), "1 switched-off component passed its validation.");

    // Passed but still held off: Problems only keeps it in sight, and only it.
    auto* problemsOnly = qobject_cast<QCheckBox*>(widget("problemsOnlyToggle"));
    ASSERT_NE(problemsOnly, nullptr);
    problemsOnly->click();
    EXPECT_EQ(tableNames(), std::vector<std::string>{"Amp"});
    problemsOnly->click();

    // Cleared here because the earlier steps may have set it; the check below then proves that
    // switching on marks the settings as changed.
    settingsChanged = false;
    controller().performAction("switchPassedOn:", nullptr);
    EXPECT_TRUE(enabled("Amp"));
    EXPECT_TRUE(settingsChanged);
    EXPECT_FALSE(shown("switchPassedOnButton"));

    controller().ok(nullptr);
    const plist::DictionaryRef saved = home.cacheOnDisk();
    ASSERT_NE(saved, nullptr);
    // Compares contents, not pointers: the file must hold just what the table in memory holds.
    EXPECT_EQ(*saved, *xmlData);
    EXPECT_TRUE(enabled("Amp"));
    const history::HistoryRead read = history::readHistory(historyPath());
    // Gate was neither validated nor switched off, so it has no record.
    ASSERT_EQ(read.history.records().size(), 1U);
    const history::Record& amp = read.history.records().front();
    EXPECT_EQ(amp.key.name, "Amp");
    // Runs are kept oldest first: the failure at 0x010000, then the pass at 0x010100.
    ASSERT_EQ(amp.runs.size(), 2U);
    EXPECT_EQ(amp.runs[0].result, result::kFailed);
    EXPECT_EQ(amp.runs[0].declaredVersion, 0x010000);
    EXPECT_EQ(amp.runs[1].result, result::kPassed);
    EXPECT_EQ(amp.runs[1].declaredVersion, 0x010100);
    EXPECT_FALSE(amp.switchedOff);  // switched on again: no longer held off
}

TEST_F(HistoryFlowTest, OneThatStillFailsStaysOffAndItsRowSaysWhy)
{
    failSwitchOffAndUpdate();
    ASSERT_TRUE(offered());
    // FAKE_TESMO_RESULT still says fail from the helper, so the new version fails as the old one
    // did.
    controller().performAction("validateChangedWhileOff:", nullptr);  // still failing
    closeLogWindow();
    EXPECT_FALSE(enabled("Amp"));
    EXPECT_FALSE(shown("switchPassedOnButton"));
    EXPECT_FALSE(shown("validateChangedButton"));
    const std::string why
        = controller().outlineViewToolTipForTableColumnByItem(view(), column("checkbox"), itemNamed("Amp"));
    // The date varies, so only the start of the text is compared; rfind with position 0 matches at
    // the beginning or not at all.
    EXPECT_EQ(why.rfind("Switched off on ", 0), 0U) << why;
    // The tool's line holds percent signs and must arrive as plain text; used as a format string
    // it would come out altered.
    EXPECT_NE(why.find(": failed — FAIL: 100% of %s checks failed"), std::string::npos) << why;
    // Not offered again until the bundle changes once more.
    QTest::qWait(2500);
    // An absence cannot be waited for, so the event loop gets 2.5 seconds in which a wrong offer
    // could appear.
    EXPECT_FALSE(shown("validateChangedButton"));
}

TEST_F(HistoryFlowTest, ADamagedHistoryIsMovedAsideAndTheWindowGoesOn)
{
    // The file must be there before the controller starts. It is a readable property list, but
    // Components holds a string, so it is the content that counts as damaged, not the XML.
    QDir().mkpath(QString::fromStdString(home.path() + "/Library/Application Support/AUValidation"));
    QFile file(QString::fromStdString(historyPath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Components</key><string/></dict></plist>");
    file.close();
    startController();
    EXPECT_EQ(rowCount(), 2);
    // The window is already up with both rows; the history is dealt with beside it, hence the wait
    // for the renamed file.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return QFile::exists(QString::fromStdString(historyPath() + ".damaged")); }, 8000));
    ::setenv("FAKE_TESMO_RESULT", "pass", 1);
    edit("rescan", itemNamed("Gate"), true);
    closeLogWindow();
    // Quitting without OK must still leave the run in the history.
    controller().applicationWillTerminate(nullptr);
    // The one record is Gate's new run, in a fresh file under the original name.
    EXPECT_EQ(history::readHistory(historyPath()).history.records().size(), 1U);
}
