// SPDX-License-Identifier: MIT
#include "InstalledComponent.h"

#include <cstdio>

#include "CacheEntry.h"
#include "ComponentVersion.h"
#include "Components.h"

// Finds the registered component that matches an entry's stored description, gathers its bundle
// path and declared version, and compares that version with the one the entry recorded. An entry
// without a description, or whose component has no origin in the registry, yields nothing, so
// callers test the result before passing it to versionChanged.
std::optional<InstalledComponent> installedComponentOf(const plist::Dictionary& auEntry)
{
    std::optional<ComponentDescription> looking = entry::componentDescription(auEntry);
    const Component component = looking ? FindNextComponent(nullptr, &*looking) : nullptr;
    const std::optional<registry::ComponentOrigin> origin = registry::originOf(component);
    if (!origin)
        return std::nullopt;
    return installedComponentFrom(component, *origin);
}

InstalledComponent installedComponentFrom(Component component, const registry::ComponentOrigin& origin)
{
    InstalledComponent installed;
    installed.bundlePath = origin.bundlePath;
    // A bundle may declare one version in its Info.plist and another in its resource: the one
    // compared is the one a Rescan stores.
    std::int32_t read = 0;
    // The first source that answers wins. A resource read that fails falls through to the audio
    // component's version, and without that declaredVersion stays empty.
    if (origin.thngVersion)
        installed.declaredVersion = *origin.thngVersion;
    else if (!origin.resourceFilePath.empty() && GetComponentVersionFromResource(component, &read) == noErr)
        installed.declaredVersion = read;
    else if (origin.audioComponent)
        installed.declaredVersion = static_cast<std::int32_t>(origin.audioComponent->version);
    return installed;
}

std::string packedVersionText(std::int32_t packed)
{
    const auto v = static_cast<std::uint32_t>(packed);
    char text[16];
    // 0x00010203 gives "1.2.3". Bits 24-31 are not shown, and the longest text, "255.255.255",
    // fits the buffer with its terminator.
    std::snprintf(text, sizeof text, "%u.%u.%u", (v >> 16) & 255u, (v >> 8) & 255u, v & 255u);
    return text;
}

bool versionChanged(const plist::Dictionary& auEntry, const InstalledComponent& installed)
{
    const std::optional<std::int32_t> recorded = entry::version(auEntry);
    // Whole values are compared, so an older version counts as changed too.
    return recorded && *recorded != 0 && installed.declaredVersion && *installed.declaredVersion != *recorded;
}
