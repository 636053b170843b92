// SPDX-License-Identifier: MIT
// Several validations at once: each run writes its own log on a thread of its own while the
// caller reads the progress, changes the time-out, skips and stops; the caller reads the
// outcomes after the runs have joined. Built a second time with ThreadSanitizer, which fails
// the test on any data race among those threads.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CAUValidation.h"
#include "ScratchFolder.h"
#include "TempTool.h"
#include "ValidationBatch.h"

#if defined(__SANITIZE_THREAD__)
// A race ends the test at once, with its report, rather than only at exit.
extern "C" const char* __tsan_default_options()
{
    return "halt_on_error=1";
}
#endif

namespace {

using namespace std::chrono_literals;

// By subtype: passes, fails, hangs silently, or keeps writing for 20 s.
constexpr const char* kToolBody
    = "[ -n \"$RUNS\" ] && echo \"$3\" >> \"$RUNS\"\n"
      "case \"$3\" in\n"
      "  pass) echo '* * PASS * *'; exit 0 ;;\n"
      "  fail) echo 'FAIL: no'; exit 255 ;;\n"
      "  hang) exec sleep 20 ;;\n"
      "  talk) i=0; while [ $i -lt 400 ]; do echo working; sleep 0.05; i=$((i + 1)); done ;;\n"
      "esac\n";

ComponentDescription job(const char (&inSubtype)[5])
{
    ComponentDescription description{};
    description.componentType = 0x61756678;  // aufx
    for (int i = 0; i < 4; ++i)
        description.componentSubType
            = (description.componentSubType << 8) | static_cast<unsigned char>(inSubtype[i]);
    description.componentManufacturer = 0x61636d65;  // acme
    return description;
}

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFakeTool(folder.path(), "tesmo 1.2.3\n", 0, kToolBody);
        ::setenv("RUNS", folder.file("runs").c_str(), 1);
        CAUValidation::AllowToolRuns();
        mRunner = std::make_unique<CAUValidation>(nullptr, false, folder.path());
    }
    void TearDown() override { ::unsetenv("RUNS"); }

    // Waits on this thread until done says so, at most 20 s.
    static bool waitFor(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    const CAUValidation& runner() const { return *mRunner; }

    ScratchFolder folder;

private:
    std::unique_ptr<CAUValidation> mRunner;
};

// Runs the batch on a thread of its own until the object goes; a test that gives up early
// stops it first, so that no thread outlives the test.
class BatchOnItsThread {
public:
    explicit BatchOnItsThread(ValidationBatch& ioBatch)
        : mBatch(ioBatch), mThread([&ioBatch] { ioBatch.run(); })
    { }
    ~BatchOnItsThread() { join(); }
    BatchOnItsThread(const BatchOnItsThread&) = delete;
    BatchOnItsThread& operator=(const BatchOnItsThread&) = delete;
    void join()
    {
        if (!mThread.joinable())
            return;
        if (mGivingUp)
            mBatch.stopAll();
        mThread.join();
    }
    // Until the test reaches its end, leaving stops the batch.
    void reachedTheEnd() { mGivingUp = false; }

private:
    ValidationBatch& mBatch;
    std::thread mThread;
    bool mGivingUp = true;
};

}  // namespace

// Results and logs arrive whole and in the jobs' places while the caller keeps asking how far
// the batch has come and changes its time-out; a silent run times out at the limit it has.
TEST_F(BatchTest, RunsSideBySideGiveEachJobItsOwnResultAndLog)
{
    ValidationBatch batch(runner(),
        {job("pass"), job("fail"), job("hang"), job("pass"), job("fail"), job("pass")}, 3,
        std::chrono::seconds(1));
    BatchOnItsThread caller(batch);
    std::size_t seenRunning = 0;
    ASSERT_TRUE(waitFor([&] {
        seenRunning = std::max(seenRunning, batch.running().size());
        batch.setSilenceLimit(std::chrono::seconds(1));
        return batch.finishedCount() == batch.size();
    }));
    caller.reachedTheEnd();
    caller.join();

    EXPECT_LE(seenRunning, 3u);
    const CAUValidation::ETesmoResult expected[]
        = {CAUValidation::eTesmoSuccessFull, CAUValidation::eTesmoFailed, CAUValidation::eTesmoCrashed,
            CAUValidation::eTesmoSuccessFull, CAUValidation::eTesmoFailed, CAUValidation::eTesmoSuccessFull};
    const char* const subtypes[] = {"pass", "fail", "hang", "pass", "fail", "pass"};
    for (std::size_t i = 0; i < batch.size(); ++i) {
        SCOPED_TRACE(i);
        const ValidationBatch::Outcome& outcome = batch.outcome(i);
        EXPECT_TRUE(outcome.ran);
        EXPECT_FALSE(outcome.ended);
        EXPECT_EQ(outcome.result, expected[i]);
        EXPECT_EQ(outcome.timedOut, i == 2);
        EXPECT_NE(outcome.log.find(std::string("aufx\n") + subtypes[i] + "\nacme\n"), std::string::npos)
            << outcome.log;
    }
    EXPECT_EQ(batch.outcome(2).silenceLimit, std::chrono::seconds(1));
}

// A limit set while two silent tools run ends both as timed out, the time they have had
// counting; Skip ends the one silent longest, not a busy one before it; Stop ends the rest.
TEST_F(BatchTest, TheLimitSkipAndStopReachTheRunsUnderWay)
{
    {
        ValidationBatch batch(runner(), {job("hang"), job("hang")}, 2, std::chrono::seconds(0));
        BatchOnItsThread caller(batch);
        ASSERT_TRUE(waitFor([&] {
            const auto running = batch.running();
            return running.size() == 2 && running[0].silence > 500ms && running[1].silence > 500ms;
        }));
        batch.setSilenceLimit(std::chrono::seconds(1));
        caller.reachedTheEnd();
        caller.join();
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(batch.outcome(i).timedOut);
            EXPECT_EQ(batch.outcome(i).result, CAUValidation::eTesmoCrashed);
        }
    }
    ValidationBatch batch(runner(), {job("talk"), job("hang"), job("pass")}, 2, std::chrono::seconds(0));
    BatchOnItsThread caller(batch);
    ASSERT_TRUE(waitFor([&] {
        const auto running = batch.running();
        return running.size() == 2 && running[0].job == 0 && running[1].job == 1
            && running[1].silence > 500ms;
    }));
    EXPECT_EQ(batch.skipSilentLongest(), std::optional<std::size_t>(1));
    // The third job takes the skipped one's place and passes; then Stop ends the busy one.
    ASSERT_TRUE(waitFor([&] { return batch.finishedCount() == 2; }));
    batch.stopAll();
    caller.join();
    EXPECT_TRUE(batch.outcome(0).ended);
    EXPECT_TRUE(batch.outcome(1).ended);
    EXPECT_FALSE(batch.outcome(1).timedOut);
    EXPECT_FALSE(batch.outcome(2).ended);
    EXPECT_EQ(batch.outcome(2).result, CAUValidation::eTesmoSuccessFull);
    EXPECT_EQ(batch.skipSilentLongest(), std::nullopt) << "nothing runs any more";
}

// Stopped before it began, a batch starts no tool at all.
TEST_F(BatchTest, AStopBeforeTheBatchBeginsRunsNothing)
{
    ValidationBatch batch(runner(), {job("pass"), job("hang")}, 2, std::chrono::seconds(0));
    batch.stopAll();
    batch.run();
    for (std::size_t i = 0; i < batch.size(); ++i)
        EXPECT_FALSE(batch.outcome(i).ran);
    EXPECT_FALSE(exists(folder.file("runs")));
}
