// SPDX-License-Identifier: MIT
#include "SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "Paths.h"

namespace cache {

namespace {

// A save of the largest cache takes a few seconds; a lock held longer belongs to a utility
// that hangs.
constexpr auto kLongestWait = std::chrono::seconds(20);
constexpr auto kPause = std::chrono::milliseconds(5);

}  // namespace

bundle::Expected<SaveLock, SaveFailure> SaveLock::take(const std::string& cachePath)
{
    const std::string folder = bundle::deleteLastPathComponent(cachePath);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return SaveLock(-1);
    const auto until = std::chrono::steady_clock::now() + kLongestWait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return SaveLock(fd);
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK) {
            ::close(fd);
            return SaveLock(-1);
        }
        if (std::chrono::steady_clock::now() >= until) {
            ::close(fd);
            return SaveFailure{{folder, std::generic_category().message(error)}, false};
        }
        std::this_thread::sleep_for(kPause);
    }
}

std::optional<SaveLock> SaveLock::tryTake(const std::string& cachePath)
{
    const std::string folder = bundle::deleteLastPathComponent(cachePath);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    int locked = -1;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return SaveLock(fd);
}

// The source is left with -1, so its destructor does not close the descriptor that has moved here.
SaveLock::SaveLock(SaveLock&& other) noexcept : mFd(std::exchange(other.mFd, -1)) { }

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept
{
    if (this != &other) {
        if (mFd >= 0)
            ::close(mFd);
        mFd = std::exchange(other.mFd, -1);
    }
    return *this;
}

SaveLock::~SaveLock()
{
    if (mFd >= 0)
        ::close(mFd);  // closing the only descriptor releases the lock
}

}  // namespace cache
