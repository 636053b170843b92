// SPDX-License-Identifier: MIT
// While a validation runs, nothing starts another one or changes the table: not an assistive
// tool's action on another row or on a button (no input event, so the wait's input filter does
// not see it), not a timer, not a queued call. Only the wait window's Stop gets through.

#include <QAccessible>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "Application.h"
#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "Columns.h"
#include "ControllerFixture.h"
#include "ProcessState.h"

using namespace std::chrono_literals;

namespace {

// A file that does not exist gives an empty list, so "nothing ran" and "no file yet" read the
// same.
std::vector<std::string> linesOf(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Works through the accessibility interface, so no mouse or key event is made. The fatal checks
// leave only this helper, not the test that calls it; a press that failed shows up in the caller's
// own checks.
void press(QAccessibleInterface* accessible, const QString& action)
{
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(action);
}

}  // namespace

class OneValidationAtATimeTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ::setenv("FAKE_TESMO_RESULT", "bysubtype", 1);
        ::setenv("FAKE_TESMO_PIDS", pidFile.c_str(), 1);
        ::setenv("FAKE_TESMO_RUNS", runsFile.c_str(), 1);
        std::vector<plist::DictionaryRef> table;
        // The stored results differ from what a run would give: "hang" goes from 2 to -2 when
        // stopped, and "pass" from 0 to 2 when validated, so a run cannot go unnoticed.
        for (const auto& [code, result] : {std::pair{"fail", -1}, {"hang", 2}, {"pass", 0}}) {
            home.installComponentWithResource(code, "aufx", code, "acme", 0x00010203);
            table.push_back(makeEntry(
                {code, "Acme", compDesc("aufx", code, "acme"), result, plist::Value::boolean(true)}));
        }
        home.writeCache(*makeCache(table));
        home.writeMatchingChecksum();
        startController();
        ASSERT_EQ(tableNames(), (std::vector<std::string>{"fail", "hang", "pass"}));
        tree()->window()->resize(900, 400);
        tree()->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree()->window()));
    }
    // The variables belong to the whole process and would otherwise reach the validations of later
    // tests.
    ~OneValidationAtATimeTest() override
    {
        for (const char* name : {"FAKE_TESMO_RESULT", "FAKE_TESMO_PIDS", "FAKE_TESMO_RUNS"})
            ::unsetenv(name);
    }

    QAccessibleInterface* cellOf(int row, std::string_view identifier)
    {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(tree());
        const int logical = tree()->header()->logicalIndex(view().columnWithIdentifier(identifier));
        return table != nullptr && table->tableInterface() != nullptr
            ? table->tableInterface()->cellAt(row, logical)
            : nullptr;
    }
    QAccessibleInterface* accessibleWidget(const char* name)
    {
        return QAccessible::queryAccessibleInterface(widget(name));
    }
    std::int64_t stored(const char* name, const char* key)
    {
        const plist::Value* value = entryOfItem(itemNamed(name)).find(key);
        return value != nullptr && value->asInteger() ? *value->asInteger() : 99;
    }
    bool ticked(const char* name) { return *entryOfItem(itemNamed(name)).find(entry::kEnable)->asBoolean(); }

    // Initialised from the base fixture's home, which exists by then, and ready before SetUp
    // passes the paths on.
    const std::string pidFile = home.path() + "/pids";
    const std::string runsFile = home.path() + "/runs";
};

// Each way in is tried during its own hanging validation; the ones that would end the utility
// come last.
TEST_F(OneValidationAtATimeTest, NothingElseActsWhileAValidationRuns)
{
    selectRows({2});  // "pass", for Rescan Selected
    const auto pressButton = [this](const char* name) {
        return [this, name] { press(accessibleWidget(name), QAccessibleActionInterface::pressAction()); };
    };
    // Calls queued behind the validation reach the controller itself.
    const auto queued = [this](std::function<void()> call) {
        return [this, call] { QMetaObject::invokeMethod(tree(), call, Qt::QueuedConnection); };
    };
    const std::pair<const char*, std::function<void()>> intruders[] = {
        {"another row's Rescan, pressed by an assistive tool",
            [this] { press(cellOf(2, column::kRescan), QAccessibleActionInterface::pressAction()); }},
        {"another row's check box, toggled by an assistive tool",
            [this] { press(cellOf(2, column::kEnabled), QAccessibleActionInterface::toggleAction()); }},
        {"Rescan Selected, pressed by an assistive tool", pressButton("rescanSelectedButton")},
        {"Deselect Failed, pressed by an assistive tool", pressButton("deselectFailedAUsButton")},
        {"a queued Rescan Selected",
            queued([this] { controller().performAction("rescanSelected:", nullptr); })},
        {"a queued Rescan", queued([this] { edit(column::kRescan, itemNamed("pass"), true); })},
        {"a queued untick", queued([this] { edit(column::kEnabled, itemNamed("fail"), false); })},
        {"a queued header click", queued([this] {
             controller().outlineViewDidClickTableColumn(view(), column(column::kValidation));
         })},
        {"a queued Deselect Failed", queued([this] { controller().deselectFailedAUs(nullptr); })},
        {"a queued Save", queued([this] { controller().performAction("save:", nullptr); })},
        {"a queued quit", queued([this] { controller().quit(nullptr); })},
        {"OK, pressed by an assistive tool", pressButton("okButton")},
        {"Cancel, pressed by an assistive tool", pressButton("cancelButton")},
        {"a queued Rescan All", queued([this] { controller().rescanAll(nullptr); })},
    };
    for (const auto& [way, intruder] : intruders) {
        const auto& intrude = intruder;  // Clang 14 (clang-tidy) cannot capture a structured binding
        SCOPED_TRACE(way);
        std::remove(pidFile.c_str());
        std::remove(runsFile.c_str());
        const auto cacheBefore = bundle::readFileBytes(home.cachePath());
        const std::pair<std::int64_t, bool> passBefore{stored("pass", entry::kCompatible), ticked("pass")};
        const std::pair<std::int64_t, bool> failBefore{stored("fail", entry::kCompatible), ticked("fail")};
        bool stopWasPressed = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (pidsIn(pidFile).empty())
                return;
            poll.stop();
            intrude();
            // Stop, once a delayed click (an assistive tool's press) has had its time.
            QTimer::singleShot(300, widget("stopButton"), [&] {
                stopWasPressed = true;
                QTest::mouseClick(widget("stopButton"), Qt::LeftButton);
            });
        });
        poll.start(10);
        press(cellOf(1, column::kRescan), QAccessibleActionInterface::pressAction());  // "hang"
        ASSERT_TRUE(stopWasPressed);
        QTest::qWait(150);  // anything held back has its chance to act now

        EXPECT_EQ(linesOf(runsFile), std::vector<std::string>{"aufx hang acme"}) << "a second validation ran";
        EXPECT_EQ(stored("hang", entry::kCompatible), result::kPassed) << "a stopped run stores nothing";
        EXPECT_EQ((std::pair{stored("pass", entry::kCompatible), ticked("pass")}), passBefore);
        EXPECT_EQ((std::pair{stored("fail", entry::kCompatible), ticked("fail")}), failBefore);
        EXPECT_EQ(tableNames(), (std::vector<std::string>{"fail", "hang", "pass"})) << "the table was sorted";
        EXPECT_FALSE(toolkit::terminateWasRequested());
        EXPECT_EQ(openSheet(), nullptr);
        EXPECT_TRUE(bundle::readFileBytes(home.cachePath()) == cacheBefore) << "the cache was written";
        const std::string log = outlet<toolkit::TextView>("textField").string();
        EXPECT_NE(log.find("checked aufx hang acme"), std::string::npos) << log;
        EXPECT_EQ(log.find("pass"), std::string::npos) << log;
        EXPECT_TRUE(allEndWithin(pidsIn(pidFile), 1s));
    }

    // Afterwards the table acts as before.
    std::remove(runsFile.c_str());
    press(cellOf(2, column::kRescan), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(linesOf(runsFile), std::vector<std::string>{"aufx pass acme"});
    EXPECT_EQ(stored("pass", entry::kCompatible), result::kPassed);
}

// Sent straight to the controller's dispatcher, as a menu's or an assistive tool's action would
// be, no action but the wait window's acts while a validation runs, and none at all once a way
// out has begun (here: OK waiting on the question about the list Kalto rewrote): the tool runs
// no more, no entry, file or way out changes.
TEST_F(OneValidationAtATimeTest, TheDispatcherDropsActionsWhileAValidationRunsOrAWayOutHasBegun)
{
    const char* const actions[] = {"rescanSelected:", "deselectFailedAUs:", "save:", "rescanAll:", "ok:",
        "cancel:", "quit:", "launchKaltoAndQuit:", "exportList:", "restoreChoices:"};
    const auto sendEvery = [&] {
        for (const char* action : actions)
            EXPECT_TRUE(controller().performAction(action, nullptr)) << action;
    };
    const auto unchanged = [&](const std::optional<plist::Data>& cacheBefore) {
        EXPECT_EQ(linesOf(runsFile), std::vector<std::string>{"aufx hang acme"}) << "the tool ran again";
        EXPECT_TRUE(ticked("fail")) << "Deselect Failed acted";
        EXPECT_FALSE(toolkit::terminateWasRequested());
        EXPECT_TRUE(bundle::readFileBytes(home.cachePath()) == cacheBefore) << "the cache was written";
    };
    selectRows({2});  // "pass", for Rescan Selected

    // While a validation runs.
    const auto cacheBefore = bundle::readFileBytes(home.cachePath());
    bool sent = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (pidsIn(pidFile).empty())
            return;
        poll.stop();
        sendEvery();
        sent = true;
        QTest::mouseClick(widget("stopButton"), Qt::LeftButton);
    });
    poll.start(10);
    press(cellOf(1, column::kRescan), QAccessibleActionInterface::pressAction());  // "hang"
    ASSERT_TRUE(sent);
    QTest::qWait(150);
    unchanged(cacheBefore);
    EXPECT_EQ(openSheet(), nullptr);

    // Once a way out has begun.
    edit(column::kEnabled, itemNamed("pass"), false);
    auto newer = home.cacheOnDisk();
    newer->set("LastScan", plist::Value::string("later"));
    home.writeCache(*newer);
    home.writeMatchingChecksum();
    const auto rewritten = bundle::readFileBytes(home.cachePath());
    controller().ok(nullptr);
    QMessageBox* question = openSheet();
    ASSERT_NE(question, nullptr);
    sendEvery();
    QTest::qWait(150);
    unchanged(rewritten);
    EXPECT_EQ(openSheet(), question) << "another sheet opened";
}
