// SPDX-License-Identifier: MIT
#pragma once
// What the registry knows of where a component came from.

#include <cstdint>
#include <optional>
#include <string>

#include "AudioComponentEntry.h"
#include "ComponentDescription.h"

namespace registry {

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
