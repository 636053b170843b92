// SPDX-License-Identifier: MIT
#pragma once
// Whether processes of a test still run: a process that has ended but was not reaped yet (a
// zombie) runs no more.

#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

inline bool isRunning(pid_t inPid)
{
    std::ifstream stat("/proc/" + std::to_string(inPid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// The process ids a fake tool wrote into a file, in order; none while the file is not there.
inline std::vector<pid_t> pidsIn(const std::string& inPidFile)
{
    std::ifstream file(inPidFile);
    std::vector<pid_t> pids;
    for (pid_t pid = 0; file >> pid;)
        pids.push_back(pid);
    return pids;
}

// A killed process takes a moment to end; true when all have ended within inTime.
inline bool allEndWithin(const std::vector<pid_t>& inPids, std::chrono::milliseconds inTime)
{
    const auto deadline = std::chrono::steady_clock::now() + inTime;
    for (;;) {
        bool any = false;
        for (const pid_t pid : inPids)
            any = any || isRunning(pid);
        if (!any)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
