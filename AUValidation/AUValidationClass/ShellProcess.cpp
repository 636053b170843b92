#include "ShellProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>

extern char** environ;

namespace {

std::mutex gRunningLock;  // a group is never signalled after it has been let go
pid_t gRunningGroup = 0;
std::atomic<bool> gStopRequested{false};

void closeAllBut(int inKeep)
{
    if (inKeep > 0)
        ::close_range(0, static_cast<unsigned>(inKeep - 1), 0);
    ::close_range(static_cast<unsigned>(inKeep + 1), UINT_MAX, 0);
}

pid_t waitFor(pid_t inChild, int* outStatus)
{
    pid_t result;
    do
        result = ::waitpid(inChild, outStatus, 0);
    while (result < 0 && errno == EINTR);
    return result;
}

// In the forked children only async-signal-safe calls are made: the parent has other threads.
[[noreturn]] void runShell(int inOutputWrite, const char* const* inArguments)
{
    ::setpgid(0, 0);
    ::signal(SIGPIPE, SIG_DFL);
    if (inOutputWrite != STDOUT_FILENO)
        ::dup2(inOutputWrite, STDOUT_FILENO);  // the copy is not closed on exec
    ::execve("/bin/sh", const_cast<char* const*>(inArguments), environ);
    ::_exit(127);
}

[[noreturn]] void runWatchdog(int inGuardRead, pid_t inGroup)
{
    // In the tool's group, not ours: a signal aimed at the utility's group (a terminal's
    // Ctrl-C) does not take the watchdog with it.
    ::setpgid(0, inGroup);
    for (int signalNumber : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE})
        ::signal(signalNumber, SIG_IGN);
    closeAllBut(inGuardRead);
    char byte;
    while (::read(inGuardRead, &byte, 1) < 0 && errno == EINTR) { }
    ::kill(-inGroup, SIGKILL);
    ::_exit(0);
}

}  // namespace

std::optional<ShellProcess> ShellProcess::start(const char* inCommandLine)
{
    const char* const arguments[] = {"sh", "-c", inCommandLine, nullptr};
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return std::nullopt;
    int guard[2];
    if (::pipe2(guard, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return std::nullopt;
    }

    const pid_t shell = ::fork();
    if (shell == 0)
        runShell(output[1], arguments);
    ::close(output[1]);
    if (shell < 0) {
        ::close(output[0]);
        ::close(guard[0]);
        ::close(guard[1]);
        return std::nullopt;
    }
    ::setpgid(shell, shell);  // also here, so that the group exists before anyone signals it

    const pid_t watchdog = ::fork();
    if (watchdog == 0)
        runWatchdog(guard[0], shell);
    ::close(guard[0]);

    {
        const std::lock_guard<std::mutex> hold(gRunningLock);
        gRunningGroup = shell;
        if (gStopRequested)
            ::kill(-shell, SIGKILL);
    }
    return ShellProcess(output[0], guard[1], shell, watchdog);
}

ShellProcess::ShellProcess(ShellProcess&& other) noexcept
    : mOutput(other.mOutput), mGuard(other.mGuard), mShell(other.mShell), mWatchdog(other.mWatchdog)
{
    other.mOutput = other.mGuard = -1;
    other.mShell = other.mWatchdog = -1;
}

ShellProcess::~ShellProcess()
{
    if (mShell > 0)
        finish();
}

int ShellProcess::finish()
{
    if (mOutput >= 0)
        ::close(mOutput);
    mOutput = -1;
    int status = 0;
    const bool waited = mShell > 0 && waitFor(mShell, &status) == mShell;
    {
        const std::lock_guard<std::mutex> hold(gRunningLock);
        if (gRunningGroup == mShell)
            gRunningGroup = 0;
    }
    // The watchdog, still in the group, keeps the group's id from being reused until it has
    // ended whatever the tool left running.
    if (mGuard >= 0)
        ::close(mGuard);
    mGuard = -1;
    if (mWatchdog > 0) {
        int ignored = 0;
        waitFor(mWatchdog, &ignored);
    }
    mShell = mWatchdog = -1;
    return waited ? status : -1;
}

void ShellProcess::stopRunning()
{
    const std::lock_guard<std::mutex> hold(gRunningLock);
    gStopRequested = true;
    if (gRunningGroup > 0)
        ::kill(-gRunningGroup, SIGKILL);
}

void ShellProcess::allowRuns()
{
    gStopRequested = false;
}

bool ShellProcess::stopWasRequested()
{
    return gStopRequested;
}
