// SPDX-License-Identifier: MIT
// Stopping a tool: the tool and everything it started end, whether the utility stops it or
// itself ends first, however it ends.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "CAUValidationTestAccess.h"
#include "ProcessState.h"
#include "ShellProcess.h"
#include "TempTool.h"

namespace {

using Access = CAUValidationTestAccess;
using namespace std::chrono_literals;

// A shell that starts a background sleep, writes both process ids and waits.
std::string hangingCommand(const std::string& inPidFile)
{
    return "sleep 20 & echo \"$$ $!\" > '" + inPidFile + ".part'; mv '" + inPidFile + ".part' '" + inPidFile
        + "'; wait";
}

std::vector<pid_t> waitForPids(const std::string& inPidFile)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<pid_t> pids = pidsIn(inPidFile);
        if (pids.size() == 2)
            return pids;
        std::this_thread::sleep_for(10ms);
    }
    return {};
}

}  // namespace

TEST(StopTest, StoppingEndsTheToolAndWhatItStartedAsASignalWould)
{
    ScratchFolder folder;
    const std::string pidFile = folder.file("pids");
    CAUValidation runner(nullptr, false, std::nullopt);
    CAUValidation::AllowToolRuns();
    std::vector<pid_t> pids;
    std::chrono::steady_clock::time_point stoppedAt;
    std::thread stopper([&] {
        pids = waitForPids(pidFile);
        stoppedAt = std::chrono::steady_clock::now();
        CAUValidation::StopRunningTool();
    });
    char output[300];
    const std::int32_t status
        = Access::execute(runner, hangingCommand(pidFile).c_str(), output, sizeof output);
    const auto returnedAfter = std::chrono::steady_clock::now() - stoppedAt;
    stopper.join();
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_LT(returnedAfter, 1s);
    EXPECT_TRUE(allEndWithin(pids, 1s));

    // A stop stays in force for a run that starts after it, until runs are allowed again.
    const auto startedAt = std::chrono::steady_clock::now();
    const std::int32_t late = Access::execute(runner, "sleep 5", output, sizeof output);
    EXPECT_TRUE(WIFSIGNALED(late) && WTERMSIG(late) == SIGKILL) << late;
    EXPECT_LT(std::chrono::steady_clock::now() - startedAt, 1s);
    CAUValidation::AllowToolRuns();
    EXPECT_EQ(Access::execute(runner, "exit 0", output, sizeof output), 0);
}

// The watchdog may take long to start on a busy machine: the tool still begins only once it
// knows the tool's group, so a utility killed as soon as the tool runs leaves nothing behind.
TEST(StopTest, NoToolOutlivesTheProcessThatStartedIt)
{
    for (const int signalNumber : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        ScratchFolder folder;
        const std::string pidFile = folder.file("pids");
        const pid_t utility = ::fork();
        ASSERT_GE(utility, 0);
        if (utility == 0) {
            ShellProcess::delayWatchdogStartForTesting(300ms);
            CAUValidation runner(nullptr, false, std::nullopt);
            char output[300];
            Access::execute(runner, hangingCommand(pidFile).c_str(), output, sizeof output);
            ::_exit(0);
        }
        const std::vector<pid_t> pids = waitForPids(pidFile);
        ::kill(utility, signalNumber);
        int status = 0;
        ::waitpid(utility, &status, 0);
        ASSERT_EQ(pids.size(), 2u);
        // The watchdog is a shell of its own; on a busy machine it may take a moment to run.
        EXPECT_TRUE(allEndWithin(pids, 5s));
    }
}

// A helper that a tool starts and leaves running (a licence daemon) lives on after the run, as
// under popen, until the utility ends, whether it returns from main or is killed.
TEST(StopTest, WhatAToolLeavesRunningLivesUntilTheUtilityEnds)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "exits");
        ScratchFolder folder;
        const std::string pidFile = folder.file("pids");
        int proceed[2];
        ASSERT_EQ(::pipe(proceed), 0);
        const pid_t utility = ::fork();
        ASSERT_GE(utility, 0);
        if (utility == 0) {
            ::close(proceed[1]);
            {
                CAUValidation runner(nullptr, false, std::nullopt);
                char output[300];
                const std::string command = "sleep 20 >/dev/null 2>&1 & echo \"$$ $!\" > '" + pidFile
                    + ".part'; mv '" + pidFile + ".part' '" + pidFile + "'";
                Access::execute(runner, command.c_str(), output, sizeof output);
            }
            char go = 0;
            static_cast<void>(::read(proceed[0], &go, 1));
            std::exit(0);
        }
        ::close(proceed[0]);
        const std::vector<pid_t> pids = waitForPids(pidFile);
        ASSERT_EQ(pids.size(), 2u);
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(isRunning(pids[1])) << "the helper was ended with the run";
        if (killed)
            ::kill(utility, SIGKILL);
        else
            static_cast<void>(::write(proceed[1], "x", 1));
        ::close(proceed[1]);
        int status = 0;
        ::waitpid(utility, &status, 0);
        EXPECT_TRUE(allEndWithin(pids, 5s));
    }
}
