// SPDX-License-Identifier: MIT
#pragma once
// Writes component bundles as the registry reads them: X.component/Contents/Info.plist (with
// CFBundleExecutable and an AudioComponents array), an executable placeholder at
// Contents/Pelto/<executable> and, when there are resources, the resource file
// Contents/Resources/<executable>.rsrc. For tests, the demo and the benchmarks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ComponentOrigin.h"
#include "ResourceFile.h"

namespace registry {

// The Info.plist AudioComponents entry is written as the registry reads it back.
using AudioComponentSpec = AudioComponentEntry;

// One thng resource: an extended component resource record with one platform entry
// (70 bytes), then extra bytes; size, when set, cuts or zero-pads the data to that size.
struct ThngSpec {
    OSType type = 0;
    OSType subType = 0;
    OSType manufacturer = 0;
    std::uint32_t flags = 0;
    std::uint32_t flagsMask = 0;
    std::int32_t version = 0x10000;
    std::int16_t id = 128;
    rsrc::Bytes extra;
    std::optional<std::size_t> size;
};

struct BundleSpec {
    std::string name;  // the bundle is <name>.component
    std::string executableName;  // CFBundleExecutable; defaults to name when empty
    std::vector<AudioComponentSpec> audioComponents;
    std::vector<ThngSpec> thngs;
    std::vector<rsrc::ResourceSpec> otherResources;  // written after the thng resources
    // Used as the resource file's bytes instead of the above (to plant damaged files).
    std::optional<rsrc::Bytes> rawResourceFile;
    // Used as the Info.plist's bytes instead of the generated one.
    std::optional<std::string> rawInfoPlist;
};

// The 70-byte (or sized) record of a thng resource.
rsrc::Bytes thngRecordBytes(const ThngSpec& thng);

// Builds the bundle beside its final place and renames it in, so that a scan sees all of it or
// none; a bundle already there is replaced. False when anything could not be written.
bool writeComponentBundle(const std::string& componentsFolder, const BundleSpec& bundle);

// Removes <name>.component from the folder; false when it was not there.
bool removeComponentBundle(const std::string& componentsFolder, const std::string& name);

}  // namespace registry
