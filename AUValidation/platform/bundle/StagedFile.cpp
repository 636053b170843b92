// SPDX-License-Identifier: MIT
#include "StagedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace bundle {

namespace {

std::string reasonFor(int error)
{
    return std::generic_category().message(error);
}

constexpr const char* kNotRegular = "Not a regular file";

// A bare name gives ".", which can be opened, where deleteLastPathComponent would give an empty
// string.
std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary names are hidden, carry the target's name and the writer's process id, so that
// what a killed writer left behind can be told from what a running one is writing.
std::string temporaryPrefix(const std::string& name, const char* what)
{
    return "." + name + "." + what + "-";
}

// For "/c/t" in process 812 the first name is "/c/.t.saving-812-0". The same folder keeps the
// later rename within one file system, and the counter separates several files of one process.
std::string temporaryName(const std::string& target, const char* what)
{
    static std::atomic<unsigned> counter{0};
    return folderOf(target) + "/" + temporaryPrefix(nameOf(target), what) + std::to_string(::getpid()) + "-"
        + std::to_string(counter.fetch_add(1));
}

bool processAlive(long pid)
{
    // Signal 0 only tests for the process. A failure other than ESRCH, such as EPERM for another
    // user's process, still means it exists. Zero and negative ids are refused first, since kill
    // takes them for process groups.
    return pid > 0 && pid <= INT_MAX && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

constexpr const char* kStagedKind = "saving";
constexpr const char* kKeptOldKind = "old";

std::optional<FileWriteError> syncFolderOf(const std::string& path)
{
    const std::string folder = folderOf(path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FileWriteError{folder, reasonFor(errno)};
    const bool synced = ::fsync(fd) == 0;
    // Saved before close, which may change errno.
    const int syncError = errno;
    ::close(fd);
    if (!synced)
        return FileWriteError{folder, reasonFor(syncError)};
    return std::nullopt;
}

// True when the file's attributes forbid renaming over or removing it (or, for a folder, the
// files in it): append-only or immutable. A file system without attributes forbids nothing.
bool forbidsReplacing(const std::string& path, int openFlags)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | openFlags);
    // A file that cannot be opened is not judged here; the steps that follow meet the real error.
    if (fd < 0)
        return false;
    int flags = 0;
    const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

// Writes everything, then syncs the data; errno is kept from the step that failed.
bool writeAllAndSync(int fd, const Bytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Without this a write that makes no progress would loop for ever. It sets no errno, so
        // one is supplied for the caller's message.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return ::fdatasync(fd) == 0;
}

// Copies the file to a new file at copy, synced; false with errno set when it could not.
bool copyAndSync(const std::string& from, const std::string& copy)
{
    const auto bytes = readFileBytes(from, UINT64_MAX);
    if (!bytes) {
        // readFileBytes does not say why it failed, so a general error stands in for the reason.
        errno = EIO;
        return false;
    }
    struct stat info { };
    if (::stat(from.c_str(), &info) != 0)
        return false;
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // Put back by revert, the copy must look as the old file did.
    const bool written = ::fchmod(fd, info.st_mode & 07777) == 0 && writeAllAndSync(fd, *bytes);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(copy.c_str());
        // Set last, because close and unlink may have changed errno, and keepOldForRevert reports
        // it.
        errno = written ? EIO : writeError;
        return false;
    }
    return true;
}

}  // namespace

Expected<StagedFile, FileWriteError> StagedFile::stage(const std::string& path, const Bytes& bytes)
{
    StagedFile staged;
    staged.mPath = path;
    staged.mTarget = path;
    mode_t mode = 0666;  // a new file: what the umask allows
    struct stat info { };
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            char* resolved = ::realpath(path.c_str(), nullptr);
            if (resolved == nullptr)
                return FileWriteError{path, reasonFor(errno)};
            staged.mTarget = resolved;
            std::free(resolved);
            if (::stat(staged.mTarget.c_str(), &info) != 0)
                return FileWriteError{path, reasonFor(errno)};
        }
        if (!S_ISREG(info.st_mode))
            return FileWriteError{path, kNotRegular};
        staged.mHadOld = true;
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return FileWriteError{path, reasonFor(errno)};
    }

    // Checked first, so that such a folder is not left with temporary files it cannot lose.
    if (forbidsReplacing(folderOf(staged.mTarget), O_DIRECTORY)
        || (staged.mHadOld && forbidsReplacing(staged.mTarget, 0)))
        return FileWriteError{path, reasonFor(EPERM)};

    removeLeftovers(staged.mTarget);
    const std::string temporary = temporaryName(staged.mTarget, kStagedKind);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        return FileWriteError{path, reasonFor(errno)};
    staged.mTemporary = temporary;
    // The old file's permissions carry over whatever the umask says.
    bool written = !staged.mHadOld || ::fchmod(fd, mode) == 0;
    written = written && writeAllAndSync(fd, bytes);
    const int writeError = errno;
    staged.mStamp = fileStampOf(fd);
    // A second descriptor stays open on the file, so that its stamp can be taken again once the
    // rename has moved its change time on, whatever then lies at either path.
    staged.mFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    const bool closed = ::close(fd) == 0;
    if (!written)
        return FileWriteError{path, reasonFor(writeError)};
    if (!closed)
        return FileWriteError{path, reasonFor(errno)};
    return staged;
}

StagedFile::StagedFile(StagedFile&& other) noexcept
{
    *this = std::move(other);
}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept
{
    if (this != &other) {
        mPath = std::move(other.mPath);
        mTarget = std::move(other.mTarget);
        mTemporary = std::exchange(other.mTemporary, {});
        mKept = std::exchange(other.mKept, {});
        mStamp = other.mStamp;
        if (mFd >= 0)
            ::close(mFd);
        mFd = std::exchange(other.mFd, -1);
        mHadOld = other.mHadOld;
        mCommitted = other.mCommitted;
    }
    return *this;
}

StagedFile::~StagedFile()
{
    if (mFd >= 0)
        ::close(mFd);
    if (!mTemporary.empty())
        ::unlink(mTemporary.c_str());
    if (!mKept.empty())
        ::unlink(mKept.c_str());
}

// Must run before commit, while the target is still the old file. Does nothing when there is no
// old file or one is already kept.
std::optional<FileWriteError> StagedFile::keepOldForRevert()
{
    if (!mHadOld || mCommitted || !mKept.empty())
        return std::nullopt;
    const std::string kept = temporaryName(mTarget, kKeptOldKind);
    // A hard link costs no copying and keeps the old file's contents reachable after the rename
    // takes its name away. Where links are refused, a synced copy serves instead.
    if (::link(mTarget.c_str(), kept.c_str()) != 0 && !copyAndSync(mTarget, kept))
        return FileWriteError{mPath, reasonFor(errno)};
    mKept = kept;
    return std::nullopt;
}

std::optional<FileWriteError> StagedFile::commit()
{
    if (mCommitted || mTemporary.empty())
        return FileWriteError{mPath, reasonFor(EINVAL)};
    if (::rename(mTemporary.c_str(), mTarget.c_str()) != 0)
        return FileWriteError{mPath, reasonFor(errno)};
    mTemporary.clear();
    mCommitted = true;
    if (mFd >= 0) {
        mStamp = fileStampOf(mFd);
        ::close(mFd);
        mFd = -1;
    }
    return std::nullopt;
}

std::optional<FileWriteError> StagedFile::syncFolder() const
{
    return syncFolderOf(mTarget);
}

// Puts the kept old file back, or removes the new one where there was none before. An old file can
// come back only if keepOldForRevert succeeded before the commit.
void StagedFile::revert()
{
    if (!mCommitted)
        return;
    if (!mKept.empty()) {
        if (::rename(mKept.c_str(), mTarget.c_str()) == 0)
            mKept.clear();
    } else if (!mHadOld) {
        ::unlink(mTarget.c_str());
    }
    mCommitted = false;
    static_cast<void>(syncFolderOf(mTarget));  // the old file is back whether or not this holds
}

// Gives the path that stage would choose as its target, for finding leftovers beside the real
// file. A path that is no link, or a link that cannot be resolved, comes back unchanged.
std::string fileReplacedAt(const std::string& path)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

std::vector<Leftover> leftoversOf(const std::string& target)
{
    std::vector<Leftover> found;
    const std::string folder = folderOf(target);
    const std::string name = nameOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return found;
    const std::string staged = temporaryPrefix(name, kStagedKind);
    const std::string keptOld = temporaryPrefix(name, kKeptOldKind);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        const bool isStaged = entryName.compare(0, staged.size(), staged) == 0;
        if (!isStaged && entryName.compare(0, keptOld.size(), keptOld) != 0)
            continue;
        // strtol stops at the second dash, so "812-0" gives 812. A name without digits gives 0,
        // which processAlive counts as not running.
        const long pid
            = std::strtol(entryName.c_str() + (isStaged ? staged.size() : keptOld.size()), nullptr, 10);
        found.push_back(Leftover{folder + "/" + entryName,
            isStaged ? Leftover::Kind::Staged : Leftover::Kind::KeptOld, processAlive(pid)});
    }
    ::closedir(dir);
    return found;
}

// Files of this very process are spared too, as its id is alive, so several staged files for one
// target can coexist. The list is complete before the first unlink, so the folder does not change
// under readdir.
void removeLeftovers(const std::string& target)
{
    for (const Leftover& leftover : leftoversOf(target))
        if (!leftover.writerRuns)
            ::unlink(leftover.path.c_str());
}

}  // namespace bundle
