// SPDX-License-Identifier: MIT
#pragma once
// Path text operations in the platform's manner, and file tests.

#include <string>
#include <string_view>

namespace bundle {

// base and component joined by exactly one '/'.
std::string appendPathComponent(std::string_view base, std::string_view component);

// The path without its last component ("/a/b/c" -> "/a/b", "/a" -> "/", "a" -> "");
// trailing slashes are ignored.
std::string deleteLastPathComponent(std::string_view path);

// True when something exists at the path (a file or a folder).
bool fileExists(const std::string& path);

// True when the path leads to a regular file (through links), not a folder, FIFO or device.
bool isRegularFile(const std::string& path);

// A leading "~" or "~/" stands for the current user's home folder ($HOME, else the password
// database); any other path is returned unchanged.
std::string expandTilde(std::string_view path);

// The folder for the user's own caches: $XDG_CACHE_HOME when it is set to an absolute path (the
// XDG base directory rules ignore a relative one), else "~/Library/Caches", expanded.
std::string userCacheFolder();

}  // namespace bundle
