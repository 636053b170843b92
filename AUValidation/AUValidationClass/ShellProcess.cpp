// SPDX-License-Identifier: MIT
#include "ShellProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace {

// Guards the groups below, the watchdog's line and every start: a group is signalled only
// while its leader is not reaped, so its id cannot stand for another group meanwhile; and no
// two children wait at their start gates at once, so none holds another's gate open.
std::mutex gLock;
std::vector<pid_t> gRunning;  // groups whose shell runs
// Groups whose shell has ended while other processes of the tool live on. Their shells stay
// unreaped until those have ended, so that each id keeps naming that group.
std::vector<pid_t> gLeftovers;
std::atomic<bool> gStopRequested{false};
int gWatchdog = -1;  // our end of the watchdog's line; only we hold it
pid_t gWatchdogOwner = 0;  // the process that started it
std::atomic<long long> gWatchdogDelayMs{0};

// The watchdog reads lines "+group" and "-group" until its line ends, which happens when this
// process ends in any way; it then ends every group it still knows. It runs in a group of its
// own, so that a signal aimed at the utility's group (a terminal's Ctrl-C) does not take it
// along, and it ignores the signals that end a process politely. A socket, not a pipe, so
// that telling a watchdog that is gone raises no SIGPIPE here.
constexpr char kWatchdogScript[]
    = "trap '' INT QUIT HUP TERM PIPE; gs=; "
      "while read -r x; do case $x in "
      "+*) gs=\"$gs ${x#+}\" ;; "
      "-*) n=; for g in $gs; do [ \"$g\" = \"${x#-}\" ] || n=\"$n $g\"; done; gs=$n ;; "
      "esac; done; "
      "for g in $gs; do kill -s KILL -- \"-$g\"; done; exit 0";

void startWatchdogLocked()
{
    // A process forked from one that had runs has its own tools to watch, not the parent's.
    if (gWatchdog >= 0 && gWatchdogOwner != ::getpid()) {
        ::close(gWatchdog);
        gWatchdog = -1;
        gRunning.clear();
        gLeftovers.clear();
    }
    if (gWatchdog >= 0)
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(gWatchdogDelayMs.load()));
    int line[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line) != 0)
        return;
    const char* const arguments[] = {"sh", "-c", kWatchdogScript, nullptr};
    ChildSpawn spawn;
    spawn.program = "/bin/sh";
    spawn.arguments = arguments;
    spawn.standardInput = line[1];
    // Quiet: it must not keep the utility's output open for whoever reads it.
    spawn.discardOutput = true;
    spawn.discardErrors = true;
    spawn.ownGroup = true;
    const pid_t watchdog = spawnChild(spawn);
    ::close(line[1]);
    if (watchdog < 0) {
        ::close(line[0]);
        return;
    }
    gWatchdog = line[0];
    gWatchdogOwner = ::getpid();
}

void tellWatchdogLocked(char inWhat, pid_t inGroup)
{
    if (gWatchdog < 0)
        return;
    char text[24];
    const int length = std::snprintf(text, sizeof text, "%c%d\n", inWhat, static_cast<int>(inGroup));
    ssize_t sent;
    do
        sent = ::send(gWatchdog, text, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
}

// The process groups that hold a process which has not ended, sorted.
std::vector<pid_t> livingGroups()
{
    std::vector<pid_t> groups;
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr)
        return groups;
    while (const dirent* entry = ::readdir(processes)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        const int file = ::open(path, O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        char stat[512];
        const ssize_t got = ::read(file, stat, sizeof stat - 1);
        ::close(file);
        if (got <= 0)
            continue;
        stat[got] = '\0';
        // "pid (name) state ppid pgrp ...": the name may hold anything but ends at the last ')'.
        const char* close = nullptr;
        for (const char* at = stat; *at != '\0'; ++at)
            if (*at == ')')
                close = at;
        char state = 0;
        int parent = 0;
        int group = 0;
        if (close == nullptr || std::sscanf(close + 1, " %c %d %d", &state, &parent, &group) != 3)
            continue;
        if (state != 'Z' && state != 'X')
            groups.push_back(static_cast<pid_t>(group));
    }
    ::closedir(processes);
    std::sort(groups.begin(), groups.end());
    return groups;
}

void reap(pid_t inShell)
{
    int status = 0;
    while (::waitpid(inShell, &status, 0) < 0 && errno == EINTR) { }
}

// A group none of whose processes lives any more is forgotten and its shell reaped.
void settleLeftoversLocked(const std::vector<pid_t>& inLiving)
{
    const auto settled = std::remove_if(gLeftovers.begin(), gLeftovers.end(), [&](pid_t group) {
        if (std::binary_search(inLiving.begin(), inLiving.end(), group))
            return false;
        reap(group);
        tellWatchdogLocked('-', group);
        return true;
    });
    gLeftovers.erase(settled, gLeftovers.end());
}

// The wait status that waitpid would give for a shell that has ended.
int waitStatusOf(const siginfo_t& inInfo)
{
    switch (inInfo.si_code) {
    case CLD_EXITED:
        return (inInfo.si_status & 0xff) << 8;
    case CLD_KILLED:
        return inInfo.si_status & 0x7f;
    case CLD_DUMPED:
        return (inInfo.si_status & 0x7f) | 0x80;
    default:
        return -1;
    }
}

// When the utility ends by returning from main or calling exit, it ends what its tools left
// itself, while their shells still hold the groups' ids; the watchdog covers every other end.
struct EndOfUtility {
    EndOfUtility() = default;
    EndOfUtility(const EndOfUtility&) = delete;
    EndOfUtility& operator=(const EndOfUtility&) = delete;
    ~EndOfUtility()
    {
        const std::lock_guard<std::mutex> hold(gLock);
        for (const pid_t group : gRunning)
            ::kill(-group, SIGKILL);
        for (const pid_t group : gLeftovers)
            ::kill(-group, SIGKILL);
    }
};
EndOfUtility gEndOfUtility;

}  // namespace

void ShellStop::stop()
{
    const std::lock_guard<std::mutex> hold(gLock);
    mRequested = true;
    if (mGroup > 0)
        ::kill(-mGroup, SIGKILL);
}

bool ShellStop::requested() const
{
    if (gStopRequested)
        return true;
    const std::lock_guard<std::mutex> hold(gLock);
    return mRequested;
}

std::optional<ShellProcess> ShellProcess::start(const char* inCommandLine, ShellStop* ioStop)
{
    const std::lock_guard<std::mutex> hold(gLock);
    startWatchdogLocked();
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return std::nullopt;
    int gate[2];
    if (::pipe2(gate, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return std::nullopt;
    }
    const char* const arguments[] = {"sh", "-c", inCommandLine, nullptr};
    ChildSpawn spawn;
    spawn.program = "/bin/sh";
    spawn.arguments = arguments;
    spawn.standardOutput = output[1];
    spawn.ownGroup = true;
    spawn.startGate = gate[0];
    spawn.startGateSender = gate[1];
    const pid_t shell = spawnChild(spawn);
    ::close(output[1]);
    ::close(gate[0]);
    if (shell < 0) {
        ::close(gate[1]);
        ::close(output[0]);
        return std::nullopt;
    }
    // The shell waits at its gate until the watchdog knows its group: a utility that ends
    // before then leaves the gate closed, and the shell ends without running anything.
    tellWatchdogLocked('+', shell);
    gRunning.push_back(shell);
    if (ioStop != nullptr)
        ioStop->mGroup = shell;
    if (gStopRequested || (ioStop != nullptr && ioStop->mRequested))
        ::kill(-shell, SIGKILL);
    const char go = 1;
    while (::write(gate[1], &go, 1) < 0 && errno == EINTR) { }
    ::close(gate[1]);
    return ShellProcess(output[0], shell, ioStop);
}

ShellProcess::ShellProcess(ShellProcess&& other) noexcept
    : mOutput(other.mOutput), mShell(other.mShell), mStop(other.mStop)
{
    other.mOutput = -1;
    other.mShell = -1;
    other.mStop = nullptr;
}

ShellProcess::~ShellProcess()
{
    if (mShell > 0)
        finish();
}

bool ShellProcess::hasEnded() const
{
    if (mShell <= 0)
        return true;
    siginfo_t info{};
    const int waited = ::waitid(P_PID, static_cast<id_t>(mShell), &info, WEXITED | WNOHANG | WNOWAIT);
    return waited != 0 || info.si_pid == mShell;
}

int ShellProcess::finish()
{
    if (mOutput >= 0)
        ::close(mOutput);
    mOutput = -1;
    if (mShell <= 0)
        return -1;
    // Wait for the shell to end but leave it unreaped: its id keeps naming its group while
    // what the tool left running lives on.
    siginfo_t info{};
    int waited;
    do
        waited = ::waitid(P_PID, static_cast<id_t>(mShell), &info, WEXITED | WNOWAIT);
    while (waited < 0 && errno == EINTR);
    const int status = waited == 0 ? waitStatusOf(info) : -1;
    const std::vector<pid_t> living = livingGroups();
    {
        const std::lock_guard<std::mutex> hold(gLock);
        gRunning.erase(std::remove(gRunning.begin(), gRunning.end(), mShell), gRunning.end());
        if (mStop != nullptr)
            mStop->mGroup = 0;
        if (waited == 0)
            gLeftovers.push_back(mShell);
        settleLeftoversLocked(living);
    }
    if (waited != 0)
        reap(mShell);
    mShell = -1;
    return status;
}

void ShellProcess::stopRunning()
{
    const std::lock_guard<std::mutex> hold(gLock);
    gStopRequested = true;
    for (const pid_t group : gRunning)
        ::kill(-group, SIGKILL);
}

void ShellProcess::allowRuns()
{
    gStopRequested = false;
}

void ShellProcess::delayWatchdogStartForTesting(std::chrono::milliseconds inDelay)
{
    gWatchdogDelayMs = inDelay.count();
}
