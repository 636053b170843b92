// SPDX-License-Identifier: MIT
// What the registry knows of where a component came from.

#include "ComponentOrigin.h"
#include "ComponentRegistry.h"

namespace registry {

// Builds a self-contained answer from the registry's copy of a component's record. The record
// supplies the description, the Info.plist entry and the thng version, and its paths supply the
// three locations. The strings are copied, so the answer stays valid when the registration later
// goes.
std::optional<ComponentOrigin> originOf(Component component)
{
    const std::optional<RecordCopy> record = recordOf(component);
    if (!record) {
        return std::nullopt;
    }
    ComponentOrigin origin;
    origin.description = record->registration.description;
    origin.description.componentFlagsMask = 0;
    origin.bundlePath = record->paths->bundlePath;
    origin.executablePath = record->paths->executablePath;
    origin.resourceFilePath = record->paths->resourceFilePath;
    origin.audioComponent = record->registration.audioComponent;
    origin.thngVersion = record->registration.thngVersion;
    return origin;
}

}  // namespace registry
