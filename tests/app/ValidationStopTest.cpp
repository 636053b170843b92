// Stopping a validation that hangs: from the wait window's Stop button, by Escape or by closing
// the wait window. The tool and what it started end, and the utility goes on at once.

#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdlib>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "ControllerFixture.h"
#include "ProcessState.h"

using namespace std::chrono_literals;

class ValidationStopTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        home.installComponentWithResource("Chorus", "aufx", "chor", "acme", 0x00020304);
        home.writeCache(*makeCache({makeEntry({"Chorus", "Acme", compDesc("aufx", "chor", "acme"), 2})}));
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
        edit("rescan", row(0), true);
        const auto returnedAfter = std::chrono::steady_clock::now() - stoppedAt;

        ASSERT_EQ(pids.size(), 2u);
        EXPECT_LT(returnedAfter, 1s);
        EXPECT_EQ(*entryAt(0).find(entry::kCompatible)->asInteger(), -2);
        EXPECT_EQ(*entryAt(0).find(entry::kVers)->asInteger(), 0x00020304) << "the rest of the run goes on";
        EXPECT_FALSE(wait->isVisible());
        const std::string log = outlet<toolkit::TextView>("textField").string();
        EXPECT_NE(log.find("The validation was stopped."), std::string::npos) << log;
        EXPECT_TRUE(allEndWithin(pids, 1s)) << "a tool process is left";
    }
    EXPECT_EQ(outlet<toolkit::TextField>("statusLine").stringValue(),
        "1 component \u00b7 1 on \u00b7 0 failed \u00b7 1 crashed \u00b7 0 not installed")
        << "a stopped component counts as crashed";
    // The next validation runs as usual.
    ::setenv("FAKE_TESMO_RESULT", "pass", 1);
    edit("rescan", row(0), true);
    EXPECT_EQ(*entryAt(0).find(entry::kCompatible)->asInteger(), 2);
    EXPECT_EQ(outlet<toolkit::TextView>("textField").string().find("stopped"), std::string::npos);
}
