// SPDX-License-Identifier: MIT
#include "FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "StagedFile.h"

namespace bundle {

namespace {

// Owns one descriptor, so that each early return in the readers below closes it. Copying is
// deleted because two owners would close the same number twice, perhaps after it was reused.
class OpenFile {
public:
    OpenFile() = default;
    ~OpenFile() { reset(-1); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return mFd; }
    // Takes ownership of fd and closes the one held before; -1 leaves nothing open. Don't pass the
    // descriptor already held: it would be closed and then kept.
    void reset(int fd)
    {
        if (mFd >= 0)
            ::close(mFd);
        mFd = fd;
    }

private:
    int mFd = -1;
};

// Looked at before it is opened, so that no device is ever opened; O_NONBLOCK keeps a FIFO
// put in its place between the two from blocking the open. info is the open file's.
std::optional<FileReadError> openRegularFile(const std::string& path, OpenFile& file, struct stat& info)
{
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileReadError::Absent : FileReadError::Unreadable;
    if (!S_ISREG(info.st_mode))
        return FileReadError::NotARegularFile;
    file.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd() < 0)
        return errno == ENOENT ? FileReadError::Absent : FileReadError::Unreadable;
    // Asked again of the descriptor, since the path may lead to another file by now. The type and
    // size used from here on belong to the file that is read.
    if (::fstat(file.fd(), &info) != 0)
        return FileReadError::Unreadable;
    if (!S_ISREG(info.st_mode))
        return FileReadError::NotARegularFile;
    return std::nullopt;
}

}  // namespace

FileRead readFile(const std::string& path, std::uint64_t maxSize)
{
    OpenFile file;
    struct stat info { };
    if (const auto error = openRegularFile(path, file, info))
        return *error;
    if (static_cast<std::uint64_t>(info.st_size) > maxSize)
        return FileReadError::TooLarge;

    // Read to the end, not to the size seen: the file may change meanwhile, but never past
    // the limit.
    Bytes bytes;
    // One byte to spare: a file of 100 bytes gets a buffer of 101, so the read after the last byte
    // still has room and can report the end without the buffer growing.
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxSize)
                return FileReadError::TooLarge;
            bytes.resize(std::min<std::uint64_t>(maxSize + 1, 2 * done + 4096));
        }
        const ssize_t got = ::read(file.fd(), bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            // A signal came before any byte was read; done has not moved, so the same read is
            // simply repeated.
            if (errno == EINTR)
                continue;
            return FileReadError::Unreadable;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    if (done > maxSize)
        return FileReadError::TooLarge;
    // Cuts off the spare room, so that the size of the result is the number of bytes read.
    bytes.resize(done);
    return bytes;
}

// Pieces are handed over before the end is known to be reachable, so an error can follow pieces
// already consumed; the caller must then discard what it built from them. An empty file succeeds
// without a call to consume.
std::optional<FileReadError> readFileInPieces(const std::string& path, const FilePieceConsumer& consume)
{
    OpenFile file;
    struct stat info { };
    if (const auto error = openRegularFile(path, file, info))
        return error;
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    // One buffer of 1,048,576 bytes is reused for each read, so consume must copy whatever it
    // needs after it returns.
    const auto piece = std::make_unique<std::uint8_t[]>(kPiece);
    for (;;) {
        const ssize_t got = ::read(file.fd(), piece.get(), kPiece);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileReadError::Unreadable;
        }
        if (got == 0)
            return std::nullopt;
        consume(piece.get(), static_cast<std::size_t>(got));
    }
}

std::optional<Bytes> readFileBytes(const std::string& path, std::uint64_t maxSize)
{
    FileRead read = readFile(path, maxSize);
    if (!read)
        return std::nullopt;
    return std::move(*read);
}

bool writeFileBytesAtomically(const std::string& path, const Bytes& bytes)
{
    auto staged = StagedFile::stage(path, bytes);
    // commit and syncFolder return a reason on failure, so a value there means it went wrong. On
    // this return the old file is still in place, and the destructor removes the temporary one.
    if (!staged || staged->commit())
        return false;
    // False here comes after the rename: the new bytes are already at the path, but may not
    // survive a power loss.
    return !staged->syncFolder();
}

}  // namespace bundle
