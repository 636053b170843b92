// SPDX-License-Identifier: MIT
#pragma once
// A command line run by the system shell, as popen runs it, but in a process group of its own
// with its standard output on a pipe. A stop ends the whole group: the tool and everything it
// started. What a tool leaves running when it ends lives on, as under popen, until the utility
// ends. One watchdog process, started before the first run, is told every group a tool may
// still have; when this process goes away first, however it ends (a crash and SIGKILL
// included), the watchdog ends those groups, so no tool outlives the utility.

#include <sys/types.h>

#include <chrono>
#include <optional>

// Ends one run from another thread: its group now, or at once when it has not started yet.
class ShellStop {
public:
    void stop();
    bool requested() const;

private:
    friend class ShellProcess;
    // Both guarded by the runner's lock.
    pid_t mGroup = 0;
    bool mRequested = false;
};

class ShellProcess {
public:
    // Starts "/bin/sh -c inCommandLine"; nothing when no pipe or process could be made. The
    // shell begins only once the watchdog knows its group. ioStop, when given, can end it.
    static std::optional<ShellProcess> start(const char* inCommandLine, ShellStop* ioStop = nullptr);

    ShellProcess(ShellProcess&& other) noexcept;
    ShellProcess& operator=(ShellProcess&&) = delete;
    ShellProcess(const ShellProcess&) = delete;
    ShellProcess& operator=(const ShellProcess&) = delete;
    ~ShellProcess();

    int outputDescriptor() const { return mOutput; }
    // Whether the shell has ended; it is not reaped by asking.
    bool hasEnded() const;
    // Closes the pipe and waits for the shell; its wait status, or -1 when it could not be had
    // (as pclose).
    int finish();

    // Process-wide, from any thread: ends every running group, and every one that starts
    // before allowRuns() is called again. A stopped tool ends by a signal.
    static void stopRunning();
    static void allowRuns();

    // For tests: the watchdog's creation takes this much longer, as on a busy machine.
    static void delayWatchdogStartForTesting(std::chrono::milliseconds inDelay);

private:
    ShellProcess(int inOutput, pid_t inShell, ShellStop* inStop)
        : mOutput(inOutput), mShell(inShell), mStop(inStop)
    { }

    int mOutput = -1;
    pid_t mShell = -1;  // also the group's id
    ShellStop* mStop = nullptr;
};
