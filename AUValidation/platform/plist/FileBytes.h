#pragma once
// Whole-file byte I/O, with no text conversion.

#include <optional>
#include <string>

#include "PlistValue.h"

namespace plist {

// The file's bytes exactly as stored; nothing when it is absent or unreadable.
std::optional<Data> readFileBytes(const std::string& path);

// Atomic replace (temporary file beside the target, then rename); the folder is never created.
bool writeFileBytesAtomically(const std::string& path, const Data& bytes);

}  // namespace plist
