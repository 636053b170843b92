// SPDX-License-Identifier: MIT
#pragma once
// Whole-file byte I/O, with no text conversion. Reading never blocks and never follows a path
// to anything but a regular file of a bounded size: a FIFO, a device or a folder found where a
// file was expected is refused, not read.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Expected.h"

namespace bundle {

using Bytes = std::vector<std::uint8_t>;

// Larger files are refused unless the caller chooses its own limit for its kind of file.
inline constexpr std::uint64_t kDefaultMaxFileSize = 256ull * 1024 * 1024;

enum class FileReadError {
    Absent,  // nothing at the path (or a folder on the way is missing)
    NotARegularFile,  // a folder, FIFO, socket or device, or a link to one
    TooLarge,  // larger than the caller's limit
    Unreadable,  // exists but cannot be opened or read
};

using FileRead = Expected<Bytes, FileReadError>;

// The file's bytes exactly as stored, or why they could not be had.
FileRead readFile(const std::string& path, std::uint64_t maxSize = kDefaultMaxFileSize);

// Hands the file's bytes to consume piece by piece as they are read, with no limit on the size
// and no more than one piece in memory; refuses what readFile refuses but for the size.
// Nothing when every byte was handed over.
using FilePieceConsumer = std::function<void(const std::uint8_t* bytes, std::size_t count)>;
std::optional<FileReadError> readFileInPieces(const std::string& path, const FilePieceConsumer& consume);

// The file's bytes exactly as stored; nothing when they cannot be had (see readFile).
std::optional<Bytes> readFileBytes(const std::string& path, std::uint64_t maxSize = kDefaultMaxFileSize);

// Atomic replace (temporary file beside the target, synced, then renamed over it); the folder
// is never created. A symlinked target is written through only when it leads to a regular file.
bool writeFileBytesAtomically(const std::string& path, const Bytes& bytes);

}  // namespace bundle
