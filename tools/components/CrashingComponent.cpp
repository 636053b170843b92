// SPDX-License-Identifier: MIT
// A component whose factory brings down the process that loaded it. abort() rather than a bad
// memory access: sanitizer runtimes turn a SIGSEGV into an ordinary exit with a report, but
// leave SIGABRT alone, so the loading process ends by a signal in every build.

#include <cstdlib>

#include "PluginABI.h"

extern "C" __attribute__((visibility("default"))) const PluginInstance* ExampleCrashFactory(
    const ComponentDescription*)
{
    std::abort();
}
