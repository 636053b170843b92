// SPDX-License-Identifier: MIT
#pragma once
// What the registry says now of an AU entry's component: where its bundle lies and which
// version the bundle declares, for comparing with what the host's scan recorded.

#include <cstdint>
#include <optional>
#include <string>

#include "ComponentOrigin.h"
#include "PlistValue.h"

struct InstalledComponent {
    std::string bundlePath;
    // The version a Rescan reads and stores (its thng resource, as GetComponentVersionFromResource
    // reads it), so that a Rescan makes the two agree; without one, its Info.plist entry's;
    // nothing without either.
    std::optional<std::int32_t> declaredVersion;
};

// component is the registered component that origin describes.
InstalledComponent installedComponentFrom(Component component, const registry::ComponentOrigin& origin);

// Nothing when the entry's component is not registered now (see isInstalled).
std::optional<InstalledComponent> installedComponentOf(const plist::Dictionary& auEntry);

// "1.2.3" for a packed version (major, minor and revision in bits 16-23, 8-15 and 0-7).
std::string packedVersionText(std::int32_t packed);

// Whether the host recorded another version than the bundle declares now. An entry without a
// recorded version (or 0) has nothing to compare.
bool versionChanged(const plist::Dictionary& auEntry, const InstalledComponent& installed);
