// SPDX-License-Identifier: MIT
#pragma once
// Whether another copy of the utility is open on the same home. Each open copy holds a shared
// lock on the utility's own support folder for as long as it runs; a copy can tell that others
// hold one too, because then its own lock cannot become exclusive. The kernel drops a lock with
// its process, so a copy that crashed counts no more. Nothing is written for it.

#include <string>

class RunningCopies {
public:
    // Joins the copies open on folder (made when missing; it is the utility's own).
    explicit RunningCopies(const std::string& folder);
    RunningCopies() = default;
    RunningCopies(RunningCopies&& other) noexcept;
    RunningCopies& operator=(RunningCopies&& other) noexcept;
    RunningCopies(const RunningCopies&) = delete;
    RunningCopies& operator=(const RunningCopies&) = delete;
    ~RunningCopies();

    // False where the folder cannot be locked at all: nothing can be told then.
    bool othersOpen();

private:
    int mFd = -1;
};

// The utility's support folder of the current home.
std::string utilitySupportFolder();
