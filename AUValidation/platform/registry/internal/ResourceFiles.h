// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: opening a resource file kept at a path, for OpenAComponentResFile.

#include <optional>
#include <string>

#include "ResourceFile.h"

namespace rsrc {

// Reads and checks the file. Nothing in file and status noErr when there is no file at the
// path; ioErr when it cannot be read; the parse status when it is damaged.
ResourceFile::Parsed readResourceFileAt(const std::string& path);

// Makes the parsed file an open resource file and gives its reference (1 and up).
OSErr openParsedResourceFile(ResourceFile file, ResFileRefNum* outRef);

// Closes an open file; a current file closed is no longer current (0 is). resFNotFound for
// an unknown reference.
OSErr closeResourceFile(ResFileRefNum refNum);

}  // namespace rsrc
