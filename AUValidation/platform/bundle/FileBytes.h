#pragma once
// Whole-file byte I/O, with no text conversion.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bundle {

using Bytes = std::vector<std::uint8_t>;

// The file's bytes exactly as stored; nothing when it is absent or unreadable.
std::optional<Bytes> readFileBytes(const std::string& path);

// Atomic replace (temporary file beside the target, then rename); the folder is never created.
bool writeFileBytesAtomically(const std::string& path, const Bytes& bytes);

}  // namespace bundle
