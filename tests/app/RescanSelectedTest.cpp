// SPDX-License-Identifier: MIT
// Rescan Selected: every selected entry validated in turn as its Rescan button would, under
// one wait window that counts them, with every report in the log one after the other.

#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "Columns.h"
#include "ControllerFixture.h"
#include "ProcessState.h"
#include "ResultCode.h"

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
        // A child row whose component is not installed.
        auto gone = makeEntry(
            {"gone child", "Acme", compDesc("aufx", "gone", "acme"), result::kPassed, std::nullopt, 7});
        gone->set(entry::kIOList, plist::Value::string("stereo"));
        auto children = plist::Array::make();
        children->append(gone);
        table.front()->set(entry::kChildren, children);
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
    EXPECT_EQ(stored("hang", entry::kCompatible), result::kPassed) << "not selected, not validated";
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
    // One at a time: the stop skips what has not begun.
    home.writePreferences({{"ParallelValidations", 1}});
    startController();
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
    std::string listDuringRun;
    std::string progressDuringRun;
    int looks = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        pids = pidsIn(pidFile);
        listDuringRun = outlet<toolkit::TextField>("waitElapsed").stringValue();
        // The window lists the running component within a moment of its start.
        if (pids.empty() || (listDuringRun.rfind("hang \u2013 running 0:0", 0) != 0 && ++looks < 100))
            return;
        poll.stop();
        labelDuringRun = outlet<toolkit::TextField>("waitLabel").stringValue();
        progressDuringRun = outlet<toolkit::TextField>("waitProgress").stringValue();
        QTest::mouseClick(widget("stopButton"), Qt::LeftButton);
    });
    poll.start(10);
    rescanSelected->trigger();

    ASSERT_EQ(pids.size(), 2u);
    EXPECT_TRUE(allEndWithin(pids, 1s));
    EXPECT_EQ(labelDuringRun, "Validating 3 components\u2026");
    EXPECT_NE(listDuringRun.find(", silent 0:0"), std::string::npos) << listDuringRun;
    EXPECT_EQ(progressDuringRun, "1 running \u00b7 1 of 3 done");
    EXPECT_EQ(stored("fail", entry::kCompatible), result::kFailed);
    EXPECT_EQ(stored("hang", entry::kCompatible), result::kPassed) << "a stop stores nothing";
    EXPECT_EQ(std::get<std::string>(cell(column::kValidation, itemNamed("hang"))), "Stopped");
    EXPECT_EQ(stored("pass", entry::kVers), 7) << "skipped after the stop";
    const std::string log = logShown();
    EXPECT_NE(log.find("The validation was stopped."), std::string::npos) << log;
    EXPECT_NE(log.find("==== pass ====\nNot validated: the validation was stopped."), std::string::npos)
        << log;
    EXPECT_NE(log.find("==== fail ====\nchecked aufx fail acme"), std::string::npos) << log;
}

// Several at once give what one at a time gives: the same results stored and the same reports,
// in the order of the selection, for passing, failing, crashing and hanging tools.
TEST_F(RescanSelectedTest, ABatchSideBySideStoresAndReportsWhatOneAtATimeDoes)
{
    ::setenv("FAKE_TESMO_PIDS", (home.path() + "/pids").c_str(), 1);
    std::vector<std::string> logs;
    std::vector<std::vector<std::int64_t>> results;
    for (const std::int64_t parallel : {1, 4}) {
        SCOPED_TRACE(parallel);
        home.writePreferences({{"ParallelValidations", parallel}, {"ValidationTimeout", 1}});
        startController();
        selectRows({0, 1, 2, 3});
        controller().rescanSelected(nullptr);
        logs.push_back(logShown());
        results.push_back({});
        for (const char* name : {"crsh", "fail", "hang", "pass"})
            results.back().push_back(stored(name, entry::kCompatible));
        EXPECT_EQ(std::get<std::string>(cell(column::kValidation, itemNamed("hang"))), "Timed out");
    }
    EXPECT_EQ(results[0], (std::vector<std::int64_t>{-2, -1, -2, 2}));
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(logs[1], logs[0]);
    const std::string& log = logs[0];
    const std::size_t hang = log.find("==== hang ====\nchecked aufx hang acme with -qp");
    ASSERT_NE(hang, std::string::npos) << log;
    EXPECT_LT(log.find("==== fail ===="), hang);
    EXPECT_LT(hang, log.find("==== pass ===="));
    EXPECT_NE(log.find("The validation was stopped after 1 seconds without output.", hang), std::string::npos)
        << log;
    EXPECT_TRUE(allEndWithin(pidsIn(home.path() + "/pids"), 1s));
}

// Skip ends the run whose tool has been silent longest (a hung one), not the first of the
// selection, which keeps writing; Stop then ends the rest. Neither stores a result. Each step
// waits for the state it needs (the passing run done, the hung one silent for a second), so
// that a slow machine only makes it slower.
TEST_F(RescanSelectedTest, SkipEndsOneRunOfABatchAndStopEndsTheOthers)
{
    home.writePreferences({{"ParallelValidations", 4}, {"ValidationTimeout", 0}});
    home.installComponentWithResource("busy", "aufx", "talk", "acme", 0x00010203);
    home.installComponentWithResource("hung", "aufx", "hold", "beta", 0x00010203);
    home.writeCache(
        *makeCache({makeEntry({"busy", "Acme", compDesc("aufx", "talk", "acme"), result::kPassed}),
            makeEntry({"hung", "Beta", compDesc("aufx", "hold", "beta"), result::kPassed}),
            makeEntry({"pass", "Acme", compDesc("aufx", "pass", "acme"), result::kNotValidated})}));
    home.writeMatchingChecksum();
    startController();
    const std::string pids = home.path() + "/pids";
    ::setenv("FAKE_TESMO_PIDS", pids.c_str(), 1);
    selectRows({0, 1, 2});

    std::string labelAtSkip;
    std::string progressAtSkip;
    std::string listAtSkip;
    bool busyRanOn = false;
    bool skipShown = false;
    int barMaximum = 0;
    QTimer poll;
    int step = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const std::string progress = outlet<toolkit::TextField>("waitProgress").stringValue();
        const std::string list = outlet<toolkit::TextField>("waitElapsed").stringValue();
        const std::size_t hung = list.find("hung \u2013 running");
        const std::string hungLine
            = hung == std::string::npos ? "" : list.substr(hung, list.find('\n', hung) - hung);
        // The busy tool writes every 50 ms; the hung one has been silent for a second.
        if (step == 0 && pidsIn(pids + "-acme").size() == 1 && pidsIn(pids + "-beta").size() == 2
            && progress == "2 running \u00b7 1 of 3 done" && !hungLine.empty()
            && hungLine.find("silent 0:00") == std::string::npos) {
            labelAtSkip = outlet<toolkit::TextField>("waitLabel").stringValue();
            progressAtSkip = progress;
            listAtSkip = list;
            skipShown = widget("skipButton")->isVisible();
            barMaximum = qobject_cast<QProgressBar*>(widget("progressBar"))->maximum();
            QTest::mouseClick(widget("skipButton"), Qt::LeftButton);
            step = 1;
        } else if (step == 1 && allEndWithin(pidsIn(pids + "-beta"), 0ms)) {
            busyRanOn = isRunning(pidsIn(pids + "-acme").at(0));
            QTest::mouseClick(widget("stopButton"), Qt::LeftButton);
            step = 2;
        }
    });
    poll.start(10);
    controller().rescanSelected(nullptr);
    poll.stop();

    EXPECT_TRUE(skipShown);
    EXPECT_EQ(barMaximum, 3) << "a batch's bar shows how far it has come";
    EXPECT_EQ(labelAtSkip, "Validating 3 components\u2026");
    EXPECT_EQ(progressAtSkip, "2 running \u00b7 1 of 3 done");
    // One line each, in the order of the batch, the one Skip ends marked.
    EXPECT_EQ(listAtSkip.rfind("busy \u2013 running 0:0", 0), 0u) << listAtSkip;
    EXPECT_NE(listAtSkip.find("\n\u25b8 hung \u2013 running 0:0"), std::string::npos) << listAtSkip;
    EXPECT_TRUE(busyRanOn) << "Skip ended the busy run, or more than one";
    EXPECT_TRUE(allEndWithin(pidsIn(pids + "-acme"), 1s));
    EXPECT_EQ(stored("busy", entry::kCompatible), result::kPassed);
    EXPECT_EQ(stored("hung", entry::kCompatible), result::kPassed);
    EXPECT_EQ(stored("pass", entry::kCompatible), result::kPassed);
    EXPECT_EQ(std::get<std::string>(cell(column::kValidation, itemNamed("busy"))), "Stopped");
    EXPECT_EQ(std::get<std::string>(cell(column::kValidation, itemNamed("hung"))), "Stopped");
    // In the order of the selection, whichever ended first.
    ASSERT_EQ(tableNames(), (std::vector<std::string>{"busy", "pass", "hung"}));
    const std::string log = logShown();
    EXPECT_LT(log.find("==== busy ===="), log.find("==== pass ===="));
    EXPECT_LT(log.find("==== pass ===="), log.find("==== hung ===="));
    EXPECT_EQ(log.find("CRASHED"), std::string::npos) << log;
    EXPECT_EQ(outlet<toolkit::TextField>("statusLine").stringValue(),
        "3 components \u00b7 3 on \u00b7 0 failed \u00b7 0 crashed \u00b7 0 not installed \u00b7 2 stopped");
    // A stop is no failure: Deselect Failed leaves both ticked, and the list says "Stopped".
    controller().deselectFailedAUs(nullptr);
    EXPECT_TRUE(std::get<bool>(cell(column::kEnabled, itemNamed("hung"))));
    const std::string exported = home.path() + "/list.csv";
    ASSERT_EQ(controller().exportListTo(exported), std::nullopt);
    std::ifstream file(exported);
    const std::string csv(std::istreambuf_iterator<char>(file), {});
    EXPECT_EQ(csv.find("eTesmoCrashed"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Stopped"), std::string::npos) << csv;
}

// The wait window keeps one width and stays centred over the main window however many run
// and however long their names, and it never opens with the keyboard on Stop or Skip.
TEST_F(RescanSelectedTest, TheWaitWindowKeepsItsPlaceAndNeverFocusesStop)
{
    home.writePreferences({{"ParallelValidations", 8}, {"ValidationTimeout", 0}});
    std::vector<plist::DictionaryRef> entries;
    std::vector<int> rows;
    for (int i = 0; i < 7; ++i) {
        const std::string maker = "mk0" + std::to_string(i);
        const std::string name
            = "A component whose name is long enough to widen any window " + std::to_string(i);
        home.installComponentWithResource("long" + std::to_string(i), "aufx", "hold", maker, 0x00010203);
        entries.push_back(makeEntry({name, "Acme", compDesc("aufx", "hold", maker), result::kPassed}));
        rows.push_back(i);
    }
    home.writeCache(*makeCache(entries));
    home.writeMatchingChecksum();
    startController();
    const std::string pids = home.path() + "/pids";
    ::setenv("FAKE_TESMO_PIDS", pids.c_str(), 1);
    QWidget* wait = widget("waitWindow");
    QWidget* main = widget("window");

    struct Seen {
        int width = 0;
        QPoint offCentre;
        QWidget* focus = nullptr;
        std::size_t lines = 0;
    };
    const auto runAndStop = [&](bool several) {
        Seen seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            std::size_t started = 0;
            for (int i = 0; i < 7; ++i)
                started += pidsIn(pids + "-mk0" + std::to_string(i)).size() == 2 ? 1 : 0;
            if (started < (several ? 7u : 1u))
                return;
            poll.stop();
            QTest::qWait(300);  // the list refreshes
            seen.width = wait->width();
            seen.offCentre = wait->frameGeometry().center() - main->frameGeometry().center();
            seen.focus = wait->focusWidget();
            const std::string list = outlet<toolkit::TextField>("waitElapsed").stringValue();
            seen.lines = static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n')) + 1;
            // Pressed with the keyboard on it, as a user tabbing there would.
            widget("stopButton")->setFocus();
            QTest::mouseClick(widget("stopButton"), Qt::LeftButton);
        });
        poll.start(10);
        if (several) {
            selectRows(rows);
            controller().rescanSelected(nullptr);
        } else {
            edit(column::kRescan, row(0), true);
        }
        for (int i = 0; i < 7; ++i)
            ::unlink((pids + "-mk0" + std::to_string(i)).c_str());
        return seen;
    };
    const Seen single = runAndStop(false);
    const Seen batch = runAndStop(true);
    const Seen again = runAndStop(false);
    EXPECT_EQ(batch.lines, 7u);
    EXPECT_EQ(single.lines, 1u);
    EXPECT_EQ(batch.width, single.width) << "seven long names widened the window";
    EXPECT_EQ(again.width, single.width);
    for (const Seen& s : {single, batch, again}) {
        EXPECT_LE(std::abs(s.offCentre.x()), 2);
        EXPECT_LE(std::abs(s.offCentre.y()), 2);
        EXPECT_NE(s.focus, widget("stopButton"));
        EXPECT_NE(s.focus, widget("skipButton"));
    }
}

// A component that is not installed is left as it is, as its disabled Rescan button leaves it,
// a child row as well as any other; the others selected with it are validated.
TEST_F(RescanSelectedTest, AComponentThatIsNotInstalledIsNotValidated)
{
    const std::string runs = home.path() + "/runs";
    ::setenv("FAKE_TESMO_RUNS", runs.c_str(), 1);
    const QModelIndex pass = tree()->model()->index(3, 0);
    tree()->expand(pass);
    selectRows({1});  // fail
    tree()->selectionModel()->select(
        tree()->model()->index(0, 0, pass), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(widget("rescanSelectedButton"), Qt::LeftButton);
    ::unsetenv("FAKE_TESMO_RUNS");

    const plist::Dictionary& child
        = *entryOfItem(itemNamed("pass")).find(entry::kChildren)->asArray()->at(0).asDictionary();
    EXPECT_EQ(*child.find(entry::kCompatible)->asInteger(), result::kPassed);
    EXPECT_EQ(*child.find(entry::kVers)->asInteger(), 7);
    EXPECT_NE(child.find(entry::kIOList), nullptr);
    EXPECT_EQ(stored("fail", entry::kCompatible), result::kFailed);
    std::ifstream validated(runs);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(validated), {}), "aufx fail acme\n")
        << "only the installed component was validated";
    const std::string log = logShown();
    EXPECT_NE(
        log.find("==== gone child ====\nNot validated: the component is not installed."), std::string::npos)
        << log;
}
