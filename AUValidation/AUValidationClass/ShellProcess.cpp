#include "ShellProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

extern char** environ;

namespace {

// Guards the running group: it is signalled only while its leader is not reaped, so its id
// cannot stand for another group meanwhile.
std::mutex gRunningLock;
pid_t gRunningGroup = 0;
std::atomic<bool> gStopRequested{false};
int gWatchdog = -1;  // our end of the watchdog's line; only we hold it

// Started as popen starts its shell (posix_spawn, which costs the parent far less than a fork
// of a large process), into the process group inGroup (0: a new group led by the child), with
// inStdin or inStdout replacing the child's own when not -1; a quiet child writes to /dev/null.
pid_t spawnShell(
    const char* const* inArguments, pid_t inGroup, int inStdin, int inStdout, bool inQuiet = false)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    if (::posix_spawnattr_init(&attributes) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    if (inStdin >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, inStdin, STDIN_FILENO);
    if (inStdout >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, inStdout, STDOUT_FILENO);
    if (inQuiet) {
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setpgroup(&attributes, inGroup);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    const int failed = ::posix_spawn(
        &child, "/bin/sh", &actions, &attributes, const_cast<char* const*>(inArguments), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? child : -1;
}

// The watchdog reads group ids, one a line (0: none runs), until its line ends, which happens
// when this process ends in any way; it then ends the group it was told of last. It runs in a
// group of its own, so that a signal aimed at the utility's group (a terminal's Ctrl-C) does
// not take it along, and it ignores the signals that end a process politely. A socket, not a
// pipe, so that telling a watchdog that is gone raises no SIGPIPE here.
void startWatchdogLocked()
{
    int line[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line) != 0)
        return;
    const char* const arguments[] = {"sh", "-c",
        "trap '' INT QUIT HUP TERM PIPE; g=0; while read x; do g=$x; done; "
        "[ \"$g\" -gt 0 ] && kill -s KILL -- \"-$g\"; exit 0",
        nullptr};
    // Quiet: it must not keep the utility's output open for whoever reads it.
    const pid_t watchdog = spawnShell(arguments, 0, line[1], -1, true);
    ::close(line[1]);
    if (watchdog < 0) {
        ::close(line[0]);
        return;
    }
    gWatchdog = line[0];
}

void tellWatchdogLocked(pid_t inGroup)
{
    if (gWatchdog < 0)
        startWatchdogLocked();
    if (gWatchdog < 0)
        return;
    char text[24];
    const int length = std::snprintf(text, sizeof text, "%d\n", static_cast<int>(inGroup));
    ssize_t sent;
    do
        sent = ::send(gWatchdog, text, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
}

}  // namespace

std::optional<ShellProcess> ShellProcess::start(const char* inCommandLine)
{
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return std::nullopt;
    const char* const arguments[] = {"sh", "-c", inCommandLine, nullptr};
    const pid_t shell = spawnShell(arguments, 0, -1, output[1]);
    ::close(output[1]);
    if (shell < 0) {
        ::close(output[0]);
        return std::nullopt;
    }
    {
        const std::lock_guard<std::mutex> hold(gRunningLock);
        gRunningGroup = shell;
        tellWatchdogLocked(shell);
        if (gStopRequested)
            ::kill(-shell, SIGKILL);
    }
    return ShellProcess(output[0], shell);
}

ShellProcess::ShellProcess(ShellProcess&& other) noexcept : mOutput(other.mOutput), mShell(other.mShell)
{
    other.mOutput = -1;
    other.mShell = -1;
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
    if (mShell <= 0)
        return -1;
    // Wait for the shell to end but leave it unreaped: the group's id stays ours while what
    // the tool left running is ended.
    siginfo_t info{};
    int waited;
    do
        waited = ::waitid(P_PID, static_cast<id_t>(mShell), &info, WEXITED | WNOWAIT);
    while (waited < 0 && errno == EINTR);
    {
        const std::lock_guard<std::mutex> hold(gRunningLock);
        if (waited == 0)
            ::kill(-mShell, SIGKILL);
        if (gRunningGroup == mShell) {
            gRunningGroup = 0;
            tellWatchdogLocked(0);
        }
    }
    int status = 0;
    pid_t reaped;
    do
        reaped = ::waitpid(mShell, &status, 0);
    while (reaped < 0 && errno == EINTR);
    const bool ok = reaped == mShell;
    mShell = -1;
    return ok ? status : -1;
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
