// SPDX-License-Identifier: MIT
// Running a command line through the shell and capturing its output; the class's log path.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "CAUValidation.h"
#include "OutputClipper.h"
#include "ShellProcess.h"
#include "ValidationRun.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kPipeSize = 1 << 20;
// Log's one message buffer for every instance: the callback's text lasts until the next message.
char gMessage[32768];
// How often a run looks at its stop and its limit while the tool is silent.
constexpr milliseconds kRunLook{100};

void formatInto(char* outMessage, std::size_t inSize, const char* format, va_list arguments)
{
    outMessage[0] = '\0';
    std::vsnprintf(outMessage, inSize, format, arguments);
}

}  // namespace

std::int32_t CAUValidation::Execute(
    const char* inCommandString, char* outResultString, std::uint32_t inResultSize) const
{
    return Execute(inCommandString, outResultString, inResultSize, nullptr);
}

std::int32_t CAUValidation::Execute(const char* inCommandString, char* outResultString,
    std::uint32_t inResultSize, ValidationRun* ioRun) const
{
    std::memset(outResultString, 0, inResultSize);

    // As popen(command, "r"), but in a process group of its own, so that a stop ends the tool
    // and whatever it started.
    std::optional<ShellProcess> shell
        = ShellProcess::start(inCommandString, ioRun != nullptr ? &ioRun->mStop : nullptr);
    if (!shell) {
        LogTo(ioRun, "\nVAL_ERROR: no stream from shell!");
        return 127;
    }

    // Reading the pipe in blocks gives the same bytes as reading the stream one at a time,
    // far faster; a larger pipe halves the hand-overs with a fast writer.
    const int descriptor = shell->outputDescriptor();
    ::fcntl(descriptor, F_SETPIPE_SZ, kPipeSize);
    OutputClipper clipper(outResultString, inResultSize);
    unsigned char chunk[65536];
    Clock::time_point lastOutput = Clock::now();
    if (ioRun != nullptr)
        ioRun->noteOutput();
    // Once a run is stopped, what is left in the pipe is still read; a process outside the
    // tool's group that holds the pipe open is not waited for once the shell has ended.
    bool ending = false;
    for (;;) {
        if (ioRun != nullptr && !ending) {
            const milliseconds limit = ioRun->silenceLimit();
            if (limit.count() > 0 && Clock::now() - lastOutput >= limit) {
                ioRun->mTimedOut = true;
                ioRun->stop();
            }
            ending = ioRun->mStop.requested();
        }
        pollfd ready{descriptor, POLLIN, 0};
        const int polled = ::poll(&ready, 1, ioRun != nullptr ? static_cast<int>(kRunLook.count()) : -1);
        if (polled == 0) {
            if (ending && shell->hasEnded())
                break;
            continue;
        }
        if (polled < 0 && errno != EINTR)
            break;
        if (polled < 0)
            continue;
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count > 0) {
            clipper.append(chunk, static_cast<std::size_t>(count));
            lastOutput = Clock::now();
            if (ioRun != nullptr)
                ioRun->noteOutput();
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    clipper.finish();

    return shell->finish();
}

void CAUValidation::StopRunningTool()
{
    ShellProcess::stopRunning();
}

void CAUValidation::AllowToolRuns()
{
    ShellProcess::allowRuns();
}

void CAUValidation::Log(const char* format, ...) const
{
    if (mLogFuncPtr == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    formatInto(gMessage, sizeof gMessage, format, arguments);
    va_end(arguments);
    mLogFuncPtr(gMessage);
}

void CAUValidation::LogTo(ValidationRun* ioRun, const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    if (ioRun != nullptr) {
        formatInto(ioRun->mMessage.get(), ValidationRun::kMessageCapacity, format, arguments);
        ioRun->append(ioRun->mMessage.get());
    } else if (mLogFuncPtr != nullptr) {
        formatInto(gMessage, sizeof gMessage, format, arguments);
        mLogFuncPtr(gMessage);
    }
    va_end(arguments);
}
