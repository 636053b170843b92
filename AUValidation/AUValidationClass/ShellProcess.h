#pragma once
// A command line run by the system shell in a process group of its own, its standard output
// on a pipe. Stopping ends the whole group: the tool and everything it started. One watchdog
// process, started with the first run, is told which group runs; when this process goes away
// first, however it ends (a crash and SIGKILL included), the watchdog ends that group, so no
// tool outlives the utility.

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
    // Closes the pipe, waits for the shell, ends what the tool left running and reaps the
    // shell; its wait status, or -1 when it could not be had (as pclose).
    int finish();

    // Process-wide, from any thread: ends the running group, and one that starts before
    // allowRuns() is called again. A stopped tool ends by a signal.
    static void stopRunning();
    static void allowRuns();

private:
    ShellProcess(int inOutput, pid_t inShell) : mOutput(inOutput), mShell(inShell) { }

    int mOutput = -1;
    pid_t mShell = -1;  // also the group's id
};
