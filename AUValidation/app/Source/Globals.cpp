// SPDX-License-Identifier: MIT
#include "Globals.h"

#include <cstring>

constinit plist::DictionaryRef xmlData;
constinit bool settingsChanged = false;
constinit char logBuffer[kLogBufferSize] = {};

CAUValidation& auValidation()
{
    // Built at first use, not during static initialisation: building it runs the tool, and no
    // process is started before main.
    static CAUValidation runner(myLogFunc, false);
    return runner;
}

void myLogFunc(const char* msg)
{
    if (msg == nullptr)
        return;
    const std::size_t capacity = kLogBufferSize - 1;
    const std::size_t used = ::strnlen(logBuffer, capacity);
    const std::size_t length = ::strnlen(msg, capacity - used);
    std::memcpy(logBuffer + used, msg, length);
    logBuffer[used + length] = '\0';
}
