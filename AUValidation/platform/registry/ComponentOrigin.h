// SPDX-License-Identifier: MIT
#pragma once
// What the registry knows of where a component came from.

#include <cstdint>
#include <optional>
#include <string>

#include "ComponentDescription.h"

namespace registry {

// An entry of a bundle's Info.plist AudioComponents array, as registered.
struct AudioComponentEntry {
    std::string type;  // four characters each
    std::string subtype;
    std::string manufacturer;
    std::int64_t version = 0;
    std::string name;
    std::string factoryFunction;  // empty when absent
};

struct ComponentOrigin {
    ComponentDescription description;  // as registered (flags mask 0)
    std::string bundlePath;  // .../X.component
    std::string executablePath;  // bundlePath/Contents/Pelto/<CFBundleExecutable>; empty without one
    std::string
        resourceFilePath;  // bundlePath/Contents/Resources/<CFBundleExecutable>.rsrc; empty without one
    std::optional<AudioComponentEntry> audioComponent;  // set when registered from Info.plist
    std::optional<std::int32_t> thngVersion;  // set when registered from a thng resource
};

// Nothing for a null component or one that is no longer registered.
std::optional<ComponentOrigin> originOf(Component component);

}  // namespace registry
