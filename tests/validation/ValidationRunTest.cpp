// SPDX-License-Identifier: MIT
// Runs with controls of their own: the time-out counted from the tool's last output, a stop
// that ends one run of several, and a log of each run's own.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CAUValidation.h"
#include "ProcessState.h"
#include "TempTool.h"
#include "ValidationRun.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The fake tool runs the body given for the subtype it is asked about ($3).
class ValidationRunTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder holding a fake tool, and a runner pointed at that
    // folder, so no real tool or earlier test's files come into play.
    void SetUp() override
    {
        CAUValidation::AllowToolRuns();
        const std::string pids = mResources.file("pids-");
        // $4 is the maker code. It stands outside the quotes so the shell expands it, giving files
        // such as pids-Acme. "hang" records its own pid and that of its background sleep, then
        // waits in silence. The list is written to a .part file and moved into place, so a polling
        // test never reads half of it. A subtype without a branch falls through to exit 1.
        writeFakeTool(mResources.path(), "1.2.3\\n", 0,
            "case \"$3\" in\n"
            "  hang) p='"
                + pids
                + "'$4; sleep 20 & echo \"$$ $!\" > \"$p.part\"; mv \"$p.part\" \"$p\"; wait ;;\n"
                  "  talk) for i in 1 2 3 4 5 6 7 8; do echo \"still here $i\"; sleep 0.25; done; exit 0 ;;\n"
                  "  pass) echo \"checked $4\"; exit 0 ;;\n"
                  "  fail) echo \"FAIL: $4\"; exit 255 ;;\n"
                  "esac\n"
                  "exit 1");
        mRunner = std::make_unique<CAUValidation>(nullptr, false, mResources.path());
    }

    static ComponentDescription component(const char* inSubtype, const char* inMaker)
    {
        // Packs four characters with the first in the highest byte: "aufx" becomes 0x61756678. The
        // text needs at least four characters. The unsigned char casts stop a byte above 127 from
        // being sign-extended over the higher bytes.
        const auto code = [](const char* text) {
            return static_cast<OSType>((static_cast<unsigned char>(text[0]) << 24)
                | (static_cast<unsigned char>(text[1]) << 16) | (static_cast<unsigned char>(text[2]) << 8)
                | static_cast<unsigned char>(text[3]));
        };
        return ComponentDescription{code("aufx"), code(inSubtype), code(inMaker), 0, 0};
    }

    // The pids come in the order the script echoes them: the tool's shell first, then its sleep.
    std::vector<pid_t> pidsOf(const char* inMaker) const
    {
        return pidsIn(mResources.file(std::string("pids-") + inMaker));
    }

    ScratchFolder mResources;
    std::unique_ptr<CAUValidation> mRunner;
};

}  // namespace

TEST_F(ValidationRunTest, ASilentToolIsEndedWithEverythingItStartedAsAStopWould)
{
    ValidationRun run(1s);
    const auto startedAt = Clock::now();
    const CAUValidation::ETesmoResult result = mRunner->ValidateAU(component("hang", "Acme"), run);
    const auto took = Clock::now() - startedAt;
    EXPECT_EQ(result, CAUValidation::eTesmoCrashed);
    // The result code is the same for a stopped run, so only this flag tells a time-out apart.
    EXPECT_TRUE(run.timedOut());
    EXPECT_GE(took, 1s);
    // Far below the 20 seconds of the tool's sleep, so passing means the run was cut short and not
    // waited out.
    EXPECT_LT(took, 5s);
    const std::vector<pid_t> pids = pidsOf("Acme");
    // Fatal on failure, because with no pids the check below would have nothing to look at.
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_TRUE(allEndWithin(pids, 1s)) << "a process of the tool is left";
    // "hang" prints nothing itself. The match comes from the command line, which the log holds
    // ahead of any output.
    EXPECT_NE(std::string(run.log()).find("aufx"), std::string::npos) << "what it wrote is kept";
}

TEST_F(ValidationRunTest, OutputThatKeepsComingResetsTheTimeOut)
{
    // Two seconds of output, a line every quarter of a second, under a one-second limit.
    ValidationRun run(1s);
    // The quarter-second gaps stay under the limit, while a limit counted from the start would end
    // the tool halfway through its two seconds.
    EXPECT_EQ(mRunner->ValidateAU(component("talk", "Acme"), run), CAUValidation::eTesmoSuccessFull);
    EXPECT_FALSE(run.timedOut());
    EXPECT_NE(std::string(run.log()).find("still here 8"), std::string::npos) << run.log();

    // No limit: a silent tool is waited for.
    ValidationRun unlimited;
    std::thread stopper([&] {
        // Longer than the one-second limit used above, so a limit applied by mistake would strike
        // before the stop and set timedOut().
        std::this_thread::sleep_for(1500ms);
        unlimited.stop();
    });
    EXPECT_EQ(mRunner->ValidateAU(component("hang", "Beta"), unlimited), CAUValidation::eTesmoCrashed);
    stopper.join();
    EXPECT_FALSE(unlimited.timedOut());
}

// Runs side by side: each logs only its own tool's report, and stopping one leaves the other.
TEST_F(ValidationRunTest, RunsSideBySideKeepTheirOwnLogsAndStops)
{
    ValidationRun hanging;
    ValidationRun other;
    // Each result is written by its own thread and read only after that thread is joined, so no
    // lock is needed.
    CAUValidation::ETesmoResult hangingResult = CAUValidation::eTesmoNoneOrError;
    CAUValidation::ETesmoResult otherResult = CAUValidation::eTesmoNoneOrError;
    std::thread first([&] { hangingResult = mRunner->ValidateAU(component("hang", "Acme"), hanging); });
    std::thread second([&] { otherResult = mRunner->ValidateAU(component("hang", "Beta"), other); });
    const auto deadline = Clock::now() + 10s;
    // Both tools must have reported their pids before the stop, or it could come before there is
    // anything to end. The deadline keeps a tool that never starts from blocking the test.
    while ((pidsOf("Acme").size() < 2 || pidsOf("Beta").size() < 2) && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    hanging.stop();
    first.join();
    EXPECT_EQ(hangingResult, CAUValidation::eTesmoCrashed);
    EXPECT_TRUE(allEndWithin(pidsOf("Acme"), 1s));
    // Index 1 is Beta's background sleep. It has to be checked before other.stop() ends it as
    // well.
    EXPECT_TRUE(isRunning(pidsOf("Beta").at(1))) << "the other run was ended too";
    other.stop();
    second.join();
    EXPECT_TRUE(allEndWithin(pidsOf("Beta"), 1s));

    ValidationRun passing;
    ValidationRun failing;
    CAUValidation::ETesmoResult passed = CAUValidation::eTesmoNoneOrError;
    CAUValidation::ETesmoResult failed = CAUValidation::eTesmoNoneOrError;
    std::thread third([&] { passed = mRunner->ValidateAU(component("pass", "Acme"), passing); });
    std::thread fourth([&] { failed = mRunner->ValidateAU(component("fail", "Beta"), failing); });
    third.join();
    fourth.join();
    EXPECT_EQ(passed, CAUValidation::eTesmoSuccessFull);
    EXPECT_EQ(failed, CAUValidation::eTesmoFailed);
    const std::string tool = mResources.path() + "/Tesmo.app/Contents/Pelto/tesmo";
    // The log is the tool's path and its arguments, one to a line, followed by the output.
    // Comparing the whole text also shows that nothing from the run beside it slipped in.
    EXPECT_EQ(std::string(passing.log()), tool + "\n-v\naufx\npass\nAcme\n-qp\nchecked Acme\n");
    EXPECT_EQ(std::string(failing.log()), tool + "\n-v\naufx\nfail\nBeta\n-qp\nFAIL: Beta\n");
}
