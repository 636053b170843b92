// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: the stamps of everything a bundle's registrations are read from (its
// folder, Contents, Info.plist and resource file), each taken through any symbolic link, so
// that a bundle edited in place, copied over, given another's Contents, mounted over or rebuilt
// behind a link shows as changed.

#include <string>

#include "FileStamp.h"

namespace registry {

struct BundleStamps {
    bundle::FileStamp folder;
    bundle::FileStamp contents;
    bundle::FileStamp infoPlist;
    bundle::FileStamp resourceFile;  // nothing there when the bundle names no executable
    friend bool operator==(const BundleStamps&, const BundleStamps&) = default;
};

// The resource file of a bundle whose Info.plist names executable; empty without one.
std::string resourceFilePathOf(const std::string& bundlePath, const std::string& executable);

BundleStamps stampBundle(const std::string& bundlePath, const std::string& resourceFilePath);

// True when one of the stamps, taken at takenAt, is too recent to be trusted later.
bool isRecent(const BundleStamps& stamps, std::int64_t takenAt);

}  // namespace registry
