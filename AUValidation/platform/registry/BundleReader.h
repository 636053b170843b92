#pragma once
// Inside the registry: what one X.component bundle registers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ComponentOrigin.h"

namespace registry {

struct Registration {
    ComponentDescription description;  // flags mask 0
    std::optional<AudioComponentEntry> audioComponent;
    std::optional<std::int32_t> thngVersion;
};

struct BundleContents {
    std::string bundlePath;
    std::string executablePath;  // empty without CFBundleExecutable
    std::string resourceFilePath;  // empty without CFBundleExecutable
    // Info.plist entries first, then thng resources in index order; one per
    // type/subtype/manufacturer, the first one kept.
    std::vector<Registration> registrations;
};

// A well-mixed hash of a registration's type, subtype and manufacturer.
inline std::size_t codesHash(OSType type, OSType subType, OSType manufacturer)
{
    std::uint64_t h = type * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) + subType * 0xBF58476D1CE4E5B9ull;
    h ^= (h >> 31) + manufacturer * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

// A missing or malformed Info.plist or resource file contributes nothing; never fails.
BundleContents readComponentBundle(const std::string& bundlePath);

}  // namespace registry
