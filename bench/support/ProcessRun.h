// SPDX-License-Identifier: MIT
#pragma once
// A benchmark's child process, run to its end with its output dropped: its exit status, its
// peak memory and its processor time, for the figures that time whole processes.

#include <string>
#include <vector>

namespace bench {

struct ProcessEnd {
    int exitStatus = -1;  // -1: it could not be started, or a signal ended it
    long peakKiB = -1;  // its peak resident memory, from wait4
    double cpuSeconds = 0;  // its user and system time, from wait4
};

// Runs argv with this process's environment, less HOME and the variables named in leftOut,
// plus HOME=home and the NAME=VALUE entries of added.
ProcessEnd runToEnd(const std::vector<std::string>& argv, const std::string& home,
    const std::vector<std::string>& added = {}, const std::vector<std::string>& leftOut = {});

}  // namespace bench
