// SPDX-License-Identifier: MIT
#pragma once
// The platform's "URL to file-system path" service for URLs modelled as path texts.

#include <cstddef>
#include <string>

// Writes the absolute form of inPath (resolved against the working folder when relative),
// NUL-terminated, into outPath. False when it does not fit in inPathSize bytes.
bool fileSystemPathOf(const std::string& inPath, char* outPath, std::size_t inPathSize);
