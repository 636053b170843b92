// SPDX-License-Identifier: MIT
#include "RunningCopies.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Paths.h"

RunningCopies::RunningCopies(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    mFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (mFd >= 0 && ::flock(mFd, LOCK_SH | LOCK_NB) != 0) {
        // Only a copy that is testing for others holds it exclusively, for a moment.
        if (errno != EWOULDBLOCK || ::flock(mFd, LOCK_SH) != 0) {
            ::close(mFd);
            mFd = -1;
        }
    }
}

RunningCopies::RunningCopies(RunningCopies&& other) noexcept : mFd(std::exchange(other.mFd, -1)) { }

RunningCopies& RunningCopies::operator=(RunningCopies&& other) noexcept
{
    if (this != &other) {
        if (mFd >= 0)
            ::close(mFd);
        mFd = std::exchange(other.mFd, -1);
    }
    return *this;
}

RunningCopies::~RunningCopies()
{
    if (mFd >= 0)
        ::close(mFd);
}

bool RunningCopies::othersOpen()
{
    if (mFd < 0)
        return false;
    // Exclusive only when no other copy holds its shared lock; then back to shared at once.
    const bool alone = ::flock(mFd, LOCK_EX | LOCK_NB) == 0;
    ::flock(mFd, LOCK_SH);
    return !alone;
}

std::string utilitySupportFolder()
{
    return bundle::expandTilde("~/Library/Application Support/AUValidation");
}
