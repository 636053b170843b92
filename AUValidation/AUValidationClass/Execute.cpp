// Running a command line through the shell and capturing its output; the class's log path.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "CAUValidation.h"
#include "OutputClipper.h"

std::int32_t CAUValidation::Execute(const char* inCommandString, char* outResultString,
                                    std::uint32_t inResultSize) const
{
    std::memset(outResultString, 0, inResultSize);

    FILE* stream = ::popen(inCommandString, "r");
    if (stream == nullptr) {
        Log("\nVAL_ERROR: no stream from shell!");
        return 127;
    }

    // Reading in blocks gives the same bytes as reading one at a time, far faster.
    OutputClipper clipper(outResultString, inResultSize);
    unsigned char chunk[65536];
    std::size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        clipper.append(chunk, count);
    clipper.finish();

    return ::pclose(stream);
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
