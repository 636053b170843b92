// SPDX-License-Identifier: MIT
// Stopping a validation that hangs: from the wait window's Stop button, by Escape or by closing
// the wait window. The tool and what it started end, and the utility goes on at once.

#include <QFile>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>

#include <unistd.h>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "Columns.h"
#include "ControllerFixture.h"
#include "Preferences.h"
#include "ProcessState.h"
#include "ResultCode.h"

using namespace std::chrono_literals;

class ValidationStopTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        home.installComponentWithResource("Chorus", "aufx", "chor", "acme", 0x00020304);
        home.writeCache(
            *makeCache({makeEntry({"Chorus", "Acme", compDesc("aufx", "chor", "acme"), result::kPassed})}));
        home.writeMatchingChecksum();
        startController();
    }
    ~ValidationStopTest() override
    {
        ::unsetenv("FAKE_TESMO_RESULT");
        ::unsetenv("FAKE_TESMO_PIDS");
    }
};

TEST_F(ValidationStopTest, StopEscapeAndClosingTheWaitWindowEndAHangingTool)
{
    const std::pair<const char*, std::function<void(QWidget*)>> ways[] = {
        {"Stop button", [this](QWidget*) { QTest::mouseClick(widget("stopButton"), Qt::LeftButton); }},
        {"Escape", [](QWidget* wait) { QTest::keyClick(wait, Qt::Key_Escape); }},
        {"closing the wait window", [](QWidget* wait) { wait->close(); }},
    };
    int attempt = 0;
    for (const auto& [way, stopBy] : ways) {
        const auto& stop = stopBy;  // Clang 14 (clang-tidy) cannot capture a structured binding
        SCOPED_TRACE(way);
        const std::string pidFile = home.path() + "/pids-" + std::to_string(++attempt);
        ::setenv("FAKE_TESMO_RESULT", "hang", 1);
        ::setenv("FAKE_TESMO_PIDS", pidFile.c_str(), 1);
        std::vector<pid_t> pids;
        std::chrono::steady_clock::time_point stoppedAt;
        QWidget* wait = widget("waitWindow");
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            pids = pidsIn(pidFile);
            if (pids.empty())
                return;
            poll.stop();
            EXPECT_TRUE(wait->isVisible());
            stoppedAt = std::chrono::steady_clock::now();
            stop(wait);
        });
        poll.start(10);
        edit(column::kRescan, row(0), true);
        const auto returnedAfter = std::chrono::steady_clock::now() - stoppedAt;

        ASSERT_EQ(pids.size(), 2u);
        EXPECT_LT(returnedAfter, 1s);
        // A stop says nothing about the component: its result, version and tick stay.
        EXPECT_EQ(*entryAt(0).find(entry::kCompatible)->asInteger(), result::kPassed);
        EXPECT_EQ(entryAt(0).find(entry::kVers), nullptr);
        EXPECT_FALSE(settingsChanged);
        EXPECT_FALSE(wait->isVisible());
        const std::string log = outlet<toolkit::TextView>("textField").string();
        EXPECT_NE(log.find("\n\nThe validation was stopped.\nYou stopped it, so the component's result is "
                           "unchanged.\n"),
            std::string::npos)
            << log;
        EXPECT_EQ(log.find("CRASHED"), std::string::npos) << log;
        EXPECT_TRUE(allEndWithin(pids, 1s)) << "a tool process is left";
    }
    // Until the utility quits, a stopped run reads as stopped, and counts apart.
    EXPECT_EQ(outlet<toolkit::TextField>("statusLine").stringValue(),
        "1 component \u00b7 1 on \u00b7 0 failed \u00b7 0 crashed \u00b7 0 not installed \u00b7 1 stopped");
    EXPECT_EQ(std::get<std::string>(cell(column::kValidation, row(0))), "Stopped");
    EXPECT_EQ(controller()
                  .outlineViewToolTipForTableColumnByItem(view(), column(column::kValidation), row(0))
                  .rfind("Stopped\n", 0),
        0u);
    // The next validation runs as usual.
    ::setenv("FAKE_TESMO_RESULT", "pass", 1);
    edit(column::kRescan, row(0), true);
    EXPECT_EQ(*entryAt(0).find(entry::kCompatible)->asInteger(), result::kPassed);
    EXPECT_EQ(outlet<toolkit::TextView>("textField").string().find("stopped"), std::string::npos);
}

// A tool that writes nothing for the time-out set in the preferences is ended as Stop would end
// it, and the run reads as timed out until the utility quits. Reading the preferences never
// writes them.
TEST_F(ValidationStopTest, ASilentToolIsEndedAfterThePreferencesTimeOut)
{
    home.writePreferences({{"ValidationTimeout", 1}});
    const std::optional<std::string> preferences = home.preferencesOnDisk();
    startController();
    const std::string pidFile = home.path() + "/pids";
    ::setenv("FAKE_TESMO_RESULT", "hang", 1);
    ::setenv("FAKE_TESMO_PIDS", pidFile.c_str(), 1);
    const auto startedAt = std::chrono::steady_clock::now();
    edit(column::kRescan, row(0), true);
    const auto took = std::chrono::steady_clock::now() - startedAt;

    EXPECT_GE(took, 1s);
    EXPECT_LT(took, 5s);
    EXPECT_TRUE(allEndWithin(pidsIn(pidFile), 1s)) << "a tool process is left";
    EXPECT_EQ(*entryAt(0).find(entry::kCompatible)->asInteger(), result::kCrashed)
        << "it would hang the host too";
    const std::string log = outlet<toolkit::TextView>("textField").string();
    EXPECT_NE(
        log.find("\n\nThe validation was stopped after 1 seconds without output.\n\nAU VALIDATION TIMED "
                 "OUT.\n"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("CRASHED"), std::string::npos) << log;
    EXPECT_EQ(std::get<std::string>(cell(column::kValidation, row(0))), "Timed out");
    EXPECT_EQ(outlet<toolkit::TextField>("statusLine").stringValue(),
        "1 component \u00b7 1 on \u00b7 0 failed \u00b7 0 crashed \u00b7 0 not installed \u00b7 1 timed out");
    EXPECT_EQ(home.preferencesOnDisk(), preferences);

    // A later run that passes reads as passed again.
    ::setenv("FAKE_TESMO_RESULT", "pass", 1);
    edit(column::kRescan, row(0), true);
    EXPECT_EQ(std::get<std::string>(cell(column::kValidation, row(0))), "eTesmoSuccessFull");
}

// A Stop that comes as the wait window opens, before the tool may even have started, stores
// nothing either.
TEST_F(ValidationStopTest, AStopAsTheWaitWindowOpensStoresNothing)
{
    ::setenv("FAKE_TESMO_RESULT", "hang", 1);
    ::setenv("FAKE_TESMO_PIDS", (home.path() + "/pids").c_str(), 1);
    QTimer atOnce;
    atOnce.setSingleShot(true);
    QObject::connect(
        &atOnce, &QTimer::timeout, [this] { QTest::mouseClick(widget("stopButton"), Qt::LeftButton); });
    atOnce.start(0);
    edit(column::kRescan, row(0), true);
    EXPECT_EQ(*entryAt(0).find(entry::kCompatible)->asInteger(), result::kPassed);
    EXPECT_EQ(entryAt(0).find(entry::kVers), nullptr);
    EXPECT_FALSE(settingsChanged);
    EXPECT_EQ(std::get<std::string>(cell(column::kValidation, row(0))), "Stopped");
    EXPECT_EQ(outlet<toolkit::TextView>("textField").string().find("CRASHED"), std::string::npos);
}

// What a stopped or timed-out run leaves (its row's state, its report, its count) goes with its
// entry: a wipe (Rescan All) or a Reload of the list Kalto rewrote frees the entries, and nothing
// of theirs is read after. The sanitizer build sees a read of a freed entry; this one a wrong
// count or row.
TEST_F(ValidationStopTest, AnEndedRunGoesWithItsEntryWhenTheListIsWipedOrReloaded)
{
    const char* const kRescanAll = "Rescan All";
    const char* const kReload = "Reload";
    struct Case {
        const char* ending;
        const char* then;
    };
    for (const Case& c : {Case{"Stopped", kRescanAll}, Case{"Timed out", kReload}, Case{"Stopped", kReload},
             Case{"Timed out", kRescanAll}}) {
        SCOPED_TRACE(std::string(c.ending) + " then " + c.then);
        home.writeCache(
            *makeCache({makeEntry({"Chorus", "Acme", compDesc("aufx", "chor", "acme"), result::kPassed})}));
        home.writeMatchingChecksum();
        const bool timeOut = std::string(c.ending) == "Timed out";
        home.writePreferences({{"ValidationTimeout", timeOut ? 1 : 0}});
        startController();
        const std::string pidFile = home.path() + "/pids-" + c.ending + c.then;
        ::setenv("FAKE_TESMO_RESULT", "hang", 1);
        ::setenv("FAKE_TESMO_PIDS", pidFile.c_str(), 1);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (pidsIn(pidFile).empty())
                return;
            poll.stop();
            QTest::mouseClick(widget("stopButton"), Qt::LeftButton);
        });
        if (!timeOut)
            poll.start(10);
        edit(column::kRescan, row(0), true);
        ASSERT_EQ(std::get<std::string>(cell(column::kValidation, row(0))), c.ending);
        // Deselect Failed goes by what is stored: a time-out stored the crash's code, a stop
        // nothing.
        controller().deselectFailedAUs(nullptr);
        EXPECT_EQ(std::get<bool>(cell(column::kEnabled, row(0))), !timeOut);

        if (c.then == kRescanAll) {
            controller().rescanAll(nullptr);
            // With a component switched off, Rescan All asks first.
            if (QMessageBox* ask = openSheet())
                pressSheetButton(ask, QString::fromStdString(toolkit::localizedString("Rescan All")));
            EXPECT_EQ(rowCount(), 0);
            EXPECT_EQ(outlet<toolkit::TextField>("statusLine").stringValue(),
                "0 components \u00b7 0 on \u00b7 0 failed \u00b7 0 crashed \u00b7 0 not installed");
            continue;
        }
        // Kalto rewrote the list meanwhile, with a result of its own for the same component.
        auto newer
            = makeCache({makeEntry({"Chorus", "Acme", compDesc("aufx", "chor", "acme"), result::kFailed})});
        newer->set("LastScan", plist::Value::string("later"));
        home.writeCache(*newer);
        home.writeMatchingChecksum();
        controller().ok(nullptr);
        QMessageBox* sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        pressSheetButton(sheet, QString::fromStdString(toolkit::localizedString("Reload")));
        EXPECT_EQ(std::get<std::string>(cell(column::kValidation, row(0))), "eTesmoFailed");
        // The untick of Deselect Failed is applied to Kalto's list again.
        EXPECT_EQ(outlet<toolkit::TextField>("statusLine").stringValue(),
            std::string("1 component \u00b7 ") + (timeOut ? "0" : "1")
                + " on \u00b7 1 failed \u00b7 0 crashed \u00b7 0 not installed");
        // The ended run's report went with its entry (the history may still say why it is off).
        const std::string tip = controller().outlineViewToolTipForTableColumnByItem(
            view(), column(column::kValidation), row(0));
        EXPECT_NE(tip.find("This result comes from Kalto's scan."), std::string::npos) << tip;
        EXPECT_EQ(tip.find("Double-click the row"), std::string::npos) << tip;
    }
}

// A time-out typed into the wait window counts from the moment the typing pauses, for the run
// under way: no Return needed.
TEST_F(ValidationStopTest, ATimeOutTypedDuringARunTakesEffectAsTyped)
{
    home.writePreferences({{"ValidationTimeout", 0}});
    startController();
    const std::string pidFile = home.path() + "/pids";
    ::setenv("FAKE_TESMO_RESULT", "hang", 1);
    ::setenv("FAKE_TESMO_PIDS", pidFile.c_str(), 1);
    auto* field = qobject_cast<QSpinBox*>(widget("timeoutField"));
    ASSERT_NE(field, nullptr);
    bool typed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (pidsIn(pidFile).empty() || typed)
            return;
        typed = true;
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, "1");
    });
    poll.start(10);
    // Without the typed limit the tool would hang until this stops it.
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(
        &fallback, &QTimer::timeout, [this] { QTest::mouseClick(widget("stopButton"), Qt::LeftButton); });
    fallback.start(8000);
    edit(column::kRescan, row(0), true);
    poll.stop();
    EXPECT_TRUE(typed);
    EXPECT_EQ(std::get<std::string>(cell(column::kValidation, row(0))), "Timed out");
    EXPECT_EQ(loadPreferences().validationTimeout, 1);
}

// Preferences that are absent, damaged or of the wrong type give the defaults (30 s) and stay as
// they were; a value the user sets in the wait window is written, keeping the file's other keys.
TEST_F(ValidationStopTest, PreferencesFallBackToTheDefaultsAndAreWrittenOnlyWhenChanged)
{
    const std::pair<const char*, std::optional<std::string>> files[] = {
        {"absent", std::nullopt},
        {"not a property list", std::string("\x01\x02 garbage")},
        {"a text for a number",
            std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ValidationTimeout</key>"
                        "<string>5</string><key>ParallelValidations</key><true/></dict></plist>")},
        {"a negative time",
            std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                        "<key>ValidationTimeout</key><integer>-4</integer></dict></plist>")},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        ::unlink(home.preferencesPath().c_str());
        if (bytes)
            home.writePreferences(*bytes);
        const Preferences loaded = loadPreferences();
        EXPECT_EQ(loaded.validationTimeout, 30);
        EXPECT_EQ(loaded.parallelValidations, defaultParallelValidations());
        startController();
        ::setenv("FAKE_TESMO_RESULT", "pass", 1);
        edit(column::kRescan, row(0), true);
        EXPECT_EQ(home.preferencesOnDisk(), bytes) << "rewritten unasked";
        EXPECT_EQ(outlet<toolkit::TextField>("timeoutField").stringValue(), "30");
    }

    home.writePreferences({{"ParallelValidations", 2}, {"ValidationTimeout", 12}});
    startController();
    edit(column::kRescan, row(0), true);
    EXPECT_EQ(outlet<toolkit::TextField>("timeoutField").stringValue(), "12");
    qobject_cast<QSpinBox*>(widget("timeoutField"))->setValue(45);
    const Preferences changed = loadPreferences();
    EXPECT_EQ(changed.validationTimeout, 45);
    EXPECT_EQ(changed.parallelValidations, 2);
}

// The wait window is a dialog without a maximise button, and in no language does its Stop read
// like the main window's Cancel.
TEST_F(ValidationStopTest, TheWaitWindowIsADialogWhoseStopIsNotTheMainWindowsCancel)
{
    const Qt::WindowFlags flags = widget("waitWindow")->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Dialog));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    const QRegularExpression message("<source>([^<]*)</source>\\s*<translation>([^<]*)</translation>");
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        QFile file(QString(AUV_LAYOUT_DIR "/Localizable_%1.ts").arg(language));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        std::map<std::pair<QString, QString>, QString> translated;
        for (const QString& context : text.split("<context>", Qt::SkipEmptyParts)) {
            const QString name = context.section("<name>", 1).section("</name>", 0, 0);
            for (auto found = message.globalMatch(context); found.hasNext();) {
                const auto match = found.next();
                translated[{name, match.captured(1)}] = match.captured(2);
            }
        }
        const QString stop = translated[{"WaitWindow", "Stop"}];
        // The main window's button carries a mnemonic (an escaped "&" in the file); read without it.
        const QString cancel = QString(translated[{"MainWindow", "&amp;Cancel"}]).remove("&amp;");
        ASSERT_FALSE(stop.isEmpty());
        ASSERT_FALSE(cancel.isEmpty());
        EXPECT_NE(QString(stop).remove("&amp;"), cancel);
    }
}
