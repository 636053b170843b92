// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: what one X.component bundle registers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AudioComponentEntry.h"
#include "ComponentDescription.h"

namespace registry {

struct Registration {
    ComponentDescription description;  // flags mask 0
    std::optional<AudioComponentEntry> audioComponent;
    std::optional<std::int32_t> thngVersion;
};

struct BundleContents {
    std::string bundlePath;
    std::string executable;  // CFBundleExecutable when it is a plain name; else empty
    std::string executablePath;  // empty without CFBundleExecutable
    std::string resourceFilePath;  // empty without CFBundleExecutable
    // Info.plist entries first, then thng resources in index order; one per
    // type/subtype/manufacturer, the first one kept.
    std::vector<Registration> registrations;
};

// A missing or malformed Info.plist or resource file contributes nothing; never fails.
BundleContents readComponentBundle(const std::string& bundlePath);

// The same in two steps, for a caller that stamps the resource file (whose name the Info.plist
// gives) before it is read: the Info.plist's registrations and paths, then the resource file's.
BundleContents readBundleInfoPlist(const std::string& bundlePath);
void addBundleResourceFile(BundleContents& contents);

}  // namespace registry
