// SPDX-License-Identifier: MIT
#pragma once
// Bundles on this system: an executable at B.app/Contents/Pelto/<name> belongs to the bundle
// B.app, whose resources folder is B.app/Contents/Resources. An executable anywhere else has
// no bundle.

#include <cstdint>
#include <optional>
#include <string>

namespace bundle {

// An Info.plist larger than this is not read: one declaring 80,000 components is about 10 MB.
inline constexpr std::uint64_t kMaxInfoPlistSize = 32ull * 1024 * 1024;

// The bundle that owns the executable at exePath (an absolute path), if any.
std::optional<std::string> bundlePathOfExecutable(const std::string& exePath);

// The bundle of the running process, found through /proc/self/exe.
std::optional<std::string> mainBundlePath();

// bundlePath + "/Contents/Resources".
std::string resourcesFolderOf(const std::string& bundlePath);

}  // namespace bundle
