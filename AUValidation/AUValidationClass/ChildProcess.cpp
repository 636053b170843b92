// SPDX-License-Identifier: MIT
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

// The C library's own two signals (thread cancellation and set-id broadcasts) cannot be
// reached through sigaction; popen's child ignores them, so the kernel is asked directly.
constexpr int kLibraryCancelSignal = 32;
constexpr int kLibrarySetIdSignal = 33;

void ignoreLibrarySignal(int inSignal)
{
    struct {
        void (*handler)(int);
        unsigned long flags;
        void (*restorer)();
        unsigned long mask;
    } action{SIG_IGN, 0, nullptr, 0};
    ::syscall(SYS_rt_sigaction, inSignal, &action, nullptr, sizeof action.mask);
}

// Between fork and exec only async-signal-safe calls: the parent has other threads.
[[noreturn]] void becomeChild(const ChildSpawn& inSpawn, const sigset_t& inCallerMask)
{
    // A handler the parent caught must not run here before the exec resets it.
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        struct sigaction action { };
        if (::sigaction(signalNumber, nullptr, &action) == 0 && action.sa_handler != SIG_IGN
            && action.sa_handler != SIG_DFL) {
            action.sa_handler = SIG_DFL;
            action.sa_flags = 0;
            ::sigaction(signalNumber, &action, nullptr);
        }
    }
    ignoreLibrarySignal(kLibraryCancelSignal);
    ignoreLibrarySignal(kLibrarySetIdSignal);
    if (inSpawn.ownGroup)
        ::setpgid(0, 0);
    if (inSpawn.startGateSender >= 0)
        ::close(inSpawn.startGateSender);
    if (inSpawn.startGate >= 0) {
        char go = 0;
        ssize_t got;
        do
            got = ::read(inSpawn.startGate, &go, 1);
        while (got < 0 && errno == EINTR);
        if (got != 1)
            ::_exit(127);
        ::close(inSpawn.startGate);
    }
    if (inSpawn.standardInput >= 0)
        ::dup2(inSpawn.standardInput, STDIN_FILENO);
    if (inSpawn.standardOutput >= 0)
        ::dup2(inSpawn.standardOutput, STDOUT_FILENO);
    if (inSpawn.discardOutput || inSpawn.discardErrors) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0 && inSpawn.discardOutput)
            ::dup2(null, STDOUT_FILENO);
        if (null >= 0 && inSpawn.discardErrors)
            ::dup2(null, STDERR_FILENO);
    }
    ::pthread_sigmask(SIG_SETMASK, &inCallerMask, nullptr);
    ::execve(inSpawn.program, const_cast<char* const*>(inSpawn.arguments), environ);
    ::_exit(127);
}

}  // namespace

pid_t spawnChild(const ChildSpawn& inSpawn)
{
    if (inSpawn.program == nullptr || inSpawn.arguments == nullptr)
        return -1;
    // Signals wait until the child has put its handlers back to the defaults; the child then
    // runs with the caller's own mask, as under popen.
    sigset_t all;
    sigset_t callerMask;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &callerMask);
    const pid_t child = ::fork();
    if (child == 0)
        becomeChild(inSpawn, callerMask);
    // Set from both sides, so that the group exists whichever runs first.
    if (child > 0 && inSpawn.ownGroup)
        ::setpgid(child, child);
    ::pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
    return child;
}

std::optional<int> waitForChild(pid_t inChild)
{
    int status = 0;
    pid_t reaped;
    do
        reaped = ::waitpid(inChild, &status, 0);
    while (reaped < 0 && errno == EINTR);
    if (reaped != inChild)
        return std::nullopt;
    return status;
}
