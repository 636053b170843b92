// SPDX-License-Identifier: MIT
#include "ValidationResult.h"

#include "CacheEntry.h"
#include "ComponentVersion.h"
#include "Components.h"

// Overwrites what the entry held from an earlier validation with the new result, then looks the
// component up again for its version. A component that is not found still counts as success, with
// version 0.
bool storeValidationResult(
    plist::Dictionary& auEntry, const ComponentDescription& description, CAUValidation::ETesmoResult result)
{
    auEntry.set(entry::kCompatible, plist::Value::integer(result));
    auEntry.remove(entry::kIOList);
    std::int32_t version = 0;
    bool read = true;
    ComponentDescription lookedFor = description;
    if (Component component = FindNextComponent(nullptr, &lookedFor)) {
        // Version is reset on failure, so nothing the failed call may have left in it gets stored.
        if (GetComponentVersionFromResource(component, &version) != noErr) {
            version = 0;
            read = false;
        }
    }
    auEntry.set(entry::kVers, plist::Value::integer(version));
    return read;
}
