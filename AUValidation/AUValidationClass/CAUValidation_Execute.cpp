// Running a command line through the shell and capturing its output; the class's log path.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "CAUValidation.h"
#include "OutputClipper.h"
#include "ShellProcess.h"

namespace {

constexpr int kPipeSize = 1 << 20;

}  // namespace

std::int32_t CAUValidation::Execute(
    const char* inCommandString, char* outResultString, std::uint32_t inResultSize) const
{
    std::memset(outResultString, 0, inResultSize);

    // As popen(command, "r"), but in a process group of its own, so that a stop ends the tool
    // and whatever it started.
    std::optional<ShellProcess> shell = ShellProcess::start(inCommandString);
    if (!shell) {
        Log("\nVAL_ERROR: no stream from shell!");
        return 127;
    }

    // Reading the pipe in blocks gives the same bytes as reading the stream one at a time,
    // far faster; a larger pipe halves the hand-overs with a fast writer.
    const int descriptor = shell->outputDescriptor();
    ::fcntl(descriptor, F_SETPIPE_SZ, kPipeSize);
    OutputClipper clipper(outResultString, inResultSize);
    unsigned char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count > 0)
            clipper.append(chunk, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR)
            break;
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
    // One buffer for every instance: the callback's text lasts until the next message.
    static char msg[32768];

    if (mLogFuncPtr == nullptr)
        return;
    msg[0] = '\0';
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(msg, sizeof msg, format, arguments);
    va_end(arguments);
    mLogFuncPtr(msg);
}
