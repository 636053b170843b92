// Rescan Selected: every selected entry validated in turn as its Rescan button would, under
// one wait window that counts them, with every report in the log one after the other.

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdlib>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "ControllerFixture.h"
#include "ProcessState.h"

using namespace std::chrono_literals;

class RescanSelectedTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ::setenv("FAKE_TESMO_RESULT", "bysubtype", 1);
        auto table = std::vector<plist::DictionaryRef>();
        for (const char* code : {"pass", "fail", "crsh", "hang"}) {
            home.installComponentWithResource(code, "aufx", code, "acme", 0x00010203);
            auto auEntry = makeEntry({code, "Acme", compDesc("aufx", code, "acme"), 2, std::nullopt, 7});
            auEntry->set(entry::kIOList, plist::Value::string("stereo"));
            table.push_back(auEntry);
        }
        home.writeCache(*makeCache(table));
        home.writeMatchingChecksum();
        startController();
        ASSERT_EQ(tableNames(), (std::vector<std::string>{"crsh", "fail", "hang", "pass"}));
    }
    ~RescanSelectedTest() override
    {
        ::unsetenv("FAKE_TESMO_RESULT");
        ::unsetenv("FAKE_TESMO_PIDS");
    }
    std::int64_t stored(const char* name, const char* key)
    {
        const plist::Value* value = entryOfItem(itemNamed(name)).find(key);
        return value != nullptr && value->asInteger() ? *value->asInteger() : 99;
    }
    std::string logShown() { return outlet<toolkit::TextView>("textField").string(); }
};

TEST_F(RescanSelectedTest, PassFailAndCrashAreStoredAndTheirReportsFollowEachOther)
{
    // Shift+arrows extend the selection: crsh, fail, hang; Ctrl-click swaps hang for pass.
    tree()->setFocus();
    tree()->setCurrentIndex(tree()->model()->index(0, 1));
    QTest::keyClick(tree(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(tree(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view().selectedItems(),
        (std::vector<toolkit::Item>{itemNamed("crsh"), itemNamed("fail"), itemNamed("hang")}));
    for (const int row : {2, 3}) {
        const QRect name = tree()->visualRect(tree()->model()->index(row, 0));
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, name.center());
    }
    ASSERT_EQ(view().selectedItems(),
        (std::vector<toolkit::Item>{itemNamed("crsh"), itemNamed("fail"), itemNamed("pass")}));
    QTest::mouseClick(widget("rescanSelectedButton"), Qt::LeftButton);

    for (const auto& [name, code] : {std::pair{"pass", 2}, {"fail", -1}, {"crsh", -2}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(stored(name, entry::kCompatible), code);
        EXPECT_EQ(stored(name, entry::kVers), 0x00010203);
        EXPECT_EQ(entryOfItem(itemNamed(name)).find(entry::kIOList), nullptr);
    }
    EXPECT_EQ(stored("hang", entry::kCompatible), 2) << "not selected, not validated";
    EXPECT_NE(entryOfItem(itemNamed("hang")).find(entry::kIOList), nullptr);
    EXPECT_TRUE(settingsChanged);
    EXPECT_FALSE(widget("waitWindow")->isVisible());

    // Top to bottom as the table shows them, each report under its component's name.
    const std::string log = logShown();
    const std::size_t crash = log.find("==== crsh ====\nchecked aufx crsh acme with -qp");
    const std::size_t fail = log.find("==== fail ====\nchecked aufx fail acme with -qp");
    const std::size_t pass = log.find("==== pass ====\nchecked aufx pass acme with -qp");
    ASSERT_NE(crash, std::string::npos) << log;
    ASSERT_NE(fail, std::string::npos) << log;
    ASSERT_NE(pass, std::string::npos) << log;
    EXPECT_LT(crash, fail);
    EXPECT_LT(fail, pass);
    EXPECT_NE(log.find("AU VALIDATION CRASHED.", crash), std::string::npos);
    EXPECT_NE(log.find("FAIL: 100% of %s checks failed", fail), std::string::npos);
}

TEST_F(RescanSelectedTest, TheContextMenuOffersItAndStopSkipsTheRest)
{
    const std::string pidFile = home.path() + "/pids";
    ::setenv("FAKE_TESMO_PIDS", pidFile.c_str(), 1);
    selectRows({3, 2, 1});  // run top to bottom: fail, hang, pass

    // The menu of a right-click on a selected row keeps the selection.
    const QRect hangRow = tree()->visualRect(tree()->model()->index(2, 1));
    emit tree()->customContextMenuRequested(hangRow.center());
    QMenu* menu = tree()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QAction* rescanSelected = nullptr;
    for (QAction* action : menu->actions())
        if (action->objectName() == "rescanSelectedAction")
            rescanSelected = action;
    ASSERT_NE(rescanSelected, nullptr);
    menu->close();

    std::vector<pid_t> pids;
    std::string labelDuringRun;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        pids = pidsIn(pidFile);
        if (pids.empty())
            return;
        poll.stop();
        labelDuringRun = outlet<toolkit::TextField>("waitLabel").stringValue();
        QTest::mouseClick(widget("stopButton"), Qt::LeftButton);
    });
    poll.start(10);
    rescanSelected->trigger();

    ASSERT_EQ(pids.size(), 2u);
    EXPECT_TRUE(allEndWithin(pids, 1s));
    EXPECT_EQ(labelDuringRun, "Validating 2 of 3: hang");
    EXPECT_EQ(stored("fail", entry::kCompatible), -1);
    EXPECT_EQ(stored("hang", entry::kCompatible), -2);
    EXPECT_EQ(stored("pass", entry::kVers), 7) << "skipped after the stop";
    const std::string log = logShown();
    EXPECT_NE(log.find("The validation was stopped."), std::string::npos) << log;
    EXPECT_NE(log.find("==== pass ====\nNot validated: the validation was stopped."), std::string::npos)
        << log;
    EXPECT_NE(log.find("==== fail ====\nchecked aufx fail acme"), std::string::npos) << log;
}
