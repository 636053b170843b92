#pragma once
// A command line run by the system shell in a process group of its own, its standard output
// on a pipe. Stopping ends the whole group: the tool and everything it started. A small
// watchdog process in the same group ends the group when this process goes away first,
// however it ends (a crash and SIGKILL included), so no tool outlives the utility.

#include <sys/types.h>

#include <optional>

class ShellProcess {
public:
    // Starts "/bin/sh -c inCommandLine"; nothing when no pipe or process could be made.
    static std::optional<ShellProcess> start(const char* inCommandLine);

    ShellProcess(ShellProcess&& other) noexcept;
    ShellProcess& operator=(ShellProcess&&) = delete;
    ShellProcess(const ShellProcess&) = delete;
    ShellProcess& operator=(const ShellProcess&) = delete;
    ~ShellProcess();

    int outputDescriptor() const { return mOutput; }
    // Closes the pipe, waits for the shell and ends what is left of its group; the shell's
    // wait status, or -1 when it could not be had (as pclose).
    int finish();

    // Process-wide, from any thread: ends the running group, and one that starts before
    // allowRuns() is called again. A stopped tool ends by a signal.
    static void stopRunning();
    static void allowRuns();
    static bool stopWasRequested();

private:
    ShellProcess(int inOutput, int inGuard, pid_t inShell, pid_t inWatchdog)
        : mOutput(inOutput), mGuard(inGuard), mShell(inShell), mWatchdog(inWatchdog)
    { }

    int mOutput = -1;
    int mGuard = -1;  // write end held only here: its closing wakes the watchdog
    pid_t mShell = -1;  // also the group's id
    pid_t mWatchdog = -1;
};
