// SPDX-License-Identifier: MIT
#include "OwnFileStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Paths.h"
#include "PlistFile.h"

namespace {

// Keeps files below one folder so that a reader finds either the old content or the new, not a
// partly written mix. write makes the folder, fills a temporary file beside the target, syncs and
// closes it, renames it over the target and syncs the folder, in that order. keepCopyOf tries a
// hard link first and falls back to reading the source and calling write. readDictionary passes a
// file it cannot use to moveAside. The store's only state is its folder path, and failed writes
// come back as a path with the system's message.
std::string reasonFor(int error)
{
    return std::generic_category().message(error);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Syncing a file covers its content, not its name; the folder must be synced too before a new link
// or a rename can be expected to outlast a crash.
std::optional<bundle::FileWriteError> syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return bundle::FileWriteError{folder, reasonFor(errno)};
    const bool synced = ::fsync(fd) == 0;
    // Kept before close, which may set errno itself.
    const int error = errno;
    ::close(fd);
    if (!synced)
        return bundle::FileWriteError{folder, reasonFor(error)};
    return std::nullopt;
}

std::optional<bundle::FileWriteError> makeFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return bundle::FileWriteError{folder, error.message()};
    return std::nullopt;
}

// A hidden name beside the file, as every writer of this system names its temporary files.
std::string temporaryBeside(const std::string& path)
{
    // The process id separates running processes and the counter separates calls within one: for
    // "/a/1.plist" in process 512 the first name is "/a/.1.plist.saving-512-0". Staying in the
    // target's folder keeps the later rename within one file system.
    static std::atomic<unsigned> counter{0};
    return bundle::deleteLastPathComponent(path) + "/." + nameOf(path) + ".saving-"
        + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

// write may take fewer bytes than it is given, so the loop goes on from done until all are taken.
// On false, errno holds the reason, which the caller must read before any other call.
bool writeAll(int fd, const bundle::Bytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return ::fdatasync(fd) == 0;
}

}  // namespace

OwnFileStore OwnFileStore::applicationSupport()
{
    return OwnFileStore(bundle::expandTilde("~/Library/Application Support/AUValidation"));
}

std::string OwnFileStore::pathOf(std::string_view name) const
{
    return bundle::appendPathComponent(mFolder, name);
}

std::optional<bundle::FileWriteError> OwnFileStore::write(
    std::string_view name, const bundle::Bytes& bytes) const
{
    const std::string path = pathOf(name);
    // Taken from the full path, not mFolder, because name may lead through sub-folders.
    const std::string folder = bundle::deleteLastPathComponent(path);
    if (auto failure = makeFolder(folder))
        return failure;
    const std::string temporary = temporaryBeside(path);
    // O_EXCL makes an existing file of this name an error instead of reusing it; mode 0600 lets
    // only the owner read or write.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return bundle::FileWriteError{path, reasonFor(errno)};
    const bool written = writeAll(fd, bytes);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    // rename replaces whatever stands at the path itself, a link included, never its target.
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // The first step that failed supplies the reason. errno belongs to rename only when
        // writing and closing both succeeded, and it must be read before unlink can change it.
        const int error = !written ? writeError : (!closed ? closeError : errno);
        ::unlink(temporary.c_str());
        return bundle::FileWriteError{path, reasonFor(error)};
    }
    // A failure reported from here means the folder was not synced; the new file already stands at
    // path.
    return syncFolder(folder);
}

std::optional<bundle::FileWriteError> OwnFileStore::keepCopyOf(
    const std::string& path, std::string_view name, std::uint64_t maxSize) const
{
    const std::string copy = pathOf(name);
    const std::string folder = bundle::deleteLastPathComponent(copy);
    if (auto failure = makeFolder(folder))
        return failure;
    ::unlink(copy.c_str());
    // The link shares the source's data, so it keeps the old content when path is later replaced
    // by a rename, but would follow a write made in place. link refuses an existing name, hence
    // the unlink before it.
    if (::link(path.c_str(), copy.c_str()) == 0)
        return syncFolder(folder);
    const bundle::FileRead bytes = bundle::readFile(path, maxSize);
    if (!bytes)
        return bundle::FileWriteError{
            path, bytes.error() == bundle::FileReadError::TooLarge ? reasonFor(EFBIG) : reasonFor(EIO)};
    return write(name, *bytes);
}

bundle::FileRead OwnFileStore::read(std::string_view name, std::uint64_t maxSize) const
{
    return bundle::readFile(pathOf(name), maxSize);
}

OwnFileStore::DictionaryRead OwnFileStore::readDictionary(std::string_view name, std::uint64_t maxSize,
    const std::function<bool(const plist::Dictionary&)>& wellFormed) const
{
    DictionaryRead result;
    const std::string path = pathOf(name);
    const plist::ReadResult read = plist::readDictionaryFile(path, maxSize);
    // An absent file is an ordinary case: no dictionary, and damaged stays false. Any other
    // failure, or a refusal by wellFormed, goes on to moveAside.
    if (read.why() == plist::ReadFailure::Absent)
        return result;
    if (read && (!wellFormed || wellFormed(**read))) {
        result.dictionary = *read;
        return result;
    }
    result.damaged = true;
    result.movedTo = moveAside(name);
    // Said once where a developer can act; the window goes on without it.
    if (result.movedTo)
        std::fprintf(stderr, "AUValidation: %s: cannot be read; moved aside to %s\n", path.c_str(),
            result.movedTo->c_str());
    else
        std::fprintf(stderr, "AUValidation: %s: cannot be read, nor moved aside: %s\n", path.c_str(),
            reasonFor(errno).c_str());
    return result;
}

std::optional<std::string> OwnFileStore::moveAside(std::string_view name) const
{
    const std::string path = pathOf(name);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string aside = path + ".damaged" + (attempt == 1 ? "" : "-" + std::to_string(attempt));
        struct stat info { };
        if (::lstat(aside.c_str(), &info) == 0)
            continue;  // taken; never renamed over, not even an empty folder
        if (::rename(path.c_str(), aside.c_str()) == 0)
            return aside;
        // These errors mean the aside name was taken after lstat looked, so the next number is
        // tried; any other error would only repeat.
        if (errno != EEXIST && errno != ENOTEMPTY && errno != EISDIR)
            return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> OwnFileStore::filesIn(std::string_view subfolder) const
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(pathOf(subfolder).c_str());
    if (dir == nullptr)
        return names;
    // The dot test also drops "." and "..". readdir gives no fixed order, hence the sort below.
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void OwnFileStore::remove(std::string_view name) const
{
    ::unlink(pathOf(name).c_str());
}
