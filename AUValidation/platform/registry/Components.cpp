// SPDX-License-Identifier: MIT
// The platform's component calls over the registry.

#include "Components.h"
#include "ComponentRegistry.h"
#include "ResourceFiles.h"

// Thin calls over the registry and the resource files: searching and counting go straight to the
// registry, while the calls about one component first fetch a copy of its record and give
// invalidComponentID when there is none. A resource file is parsed completely before it is opened,
// so a damaged one never gets a reference number.
Component FindNextComponent(Component aComponent, ComponentDescription* looking)
{
    return registry::findNext(aComponent, looking);
}

std::int32_t CountComponents(ComponentDescription* looking)
{
    return registry::countMatching(looking);
}

OSErr GetComponentInfo(Component aComponent, ComponentDescription* cd, Handle, Handle, Handle)
{
    const std::optional<registry::RecordCopy> record = registry::recordOf(aComponent);
    if (!record) {
        return invalidComponentID;
    }
    // A null cd is allowed and turns the call into a test of whether the component is still
    // registered.
    if (cd != nullptr) {
        *cd = record->registration.description;
        cd->componentFlagsMask = 0;
    }
    return noErr;
}

OSErr OpenAComponentResFile(Component aComponent, ResFileRefNum* resRef)
{
    if (resRef == nullptr) {
        return paramErr;
    }
    const std::optional<registry::RecordCopy> record = registry::recordOf(aComponent);
    if (!record) {
        return invalidComponentID;
    }
    *resRef = -1;
    // Without an executable name there is no resource path to try, which counts as having no
    // resource file: status 0 with -1 left in *resRef.
    if (record->paths->resourceFilePath.empty()) {
        return noErr;
    }
    rsrc::ResourceFile::Parsed parsed = rsrc::readResourceFileAt(record->paths->resourceFilePath);
    if (parsed.status != noErr) {
        return parsed.status;
    }
    if (!parsed.file) {
        return noErr;  // the bundle has no resource file
    }
    return rsrc::openParsedResourceFile(std::move(*parsed.file), resRef);
}

OSErr CloseComponentResFile(ResFileRefNum refNum)
{
    return rsrc::closeResourceFile(refNum);
}
