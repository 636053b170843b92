// SPDX-License-Identifier: MIT
#include "ComponentVersion.h"

#include "ThngRecord.h"

namespace {

constexpr ResType kComponentResourceType = thng::kResourceType;

// The version of the record when its codes are those of desc.
bool readMatchingVersion(Handle resource, const ComponentDescription& desc, std::int32_t* outVersion)
{
    // Locked so that the block stays in place while record points into it.
    HLock(resource);
    const auto* record = reinterpret_cast<const std::uint8_t*>(*resource);
    // The size is checked before any field is read, since a shorter resource would be read past
    // its end.
    if (record == nullptr || GetHandleSize(resource) < static_cast<std::int32_t>(thng::kRecordSize)) {
        return false;
    }
    const ComponentDescription stored = thng::descriptionOf(record);
    if (stored.componentType != desc.componentType || stored.componentSubType != desc.componentSubType
        || stored.componentManufacturer != desc.componentManufacturer) {
        return false;
    }
    *outVersion = thng::versionOf(record);
    return true;
}

}  // namespace

OSErr GetComponentVersionFromResource(Component inComponent, std::int32_t* outVersion)
{
    if (inComponent == nullptr || outVersion == nullptr) {
        return paramErr;
    }
    ComponentDescription desc;
    OSErr status = GetComponentInfo(inComponent, &desc, nullptr, nullptr, nullptr);
    if (status != noErr) {
        return status;
    }
    const ResFileRefNum curRes = CurResFile();
    // Starts at -1 so that an open which reports success without giving a file is caught by the
    // check below.
    ResFileRefNum componentResFileID = -1;
    status = OpenAComponentResFile(inComponent, &componentResFileID);
    if (status != noErr) {
        return status;
    }
    if (componentResFileID <= 0) {
        return resFNotFound;
    }
    UseResFile(componentResFileID);
    // Count1Resources and Get1IndResource look only in the current file, so matching resources in
    // other open files are not considered.
    const std::int16_t thngResourceCount = Count1Resources(kComponentResourceType);
    status = ResError();
    // A count of zero is no error to the resource calls, so it is turned into one here.
    if (thngResourceCount <= 0 && status == noErr) {
        status = resNotFound;
    }
    if (status != noErr) {
        UseResFile(curRes);
        CloseComponentResFile(componentResFileID);
        return status;
    }
    bool versionFound = false;
    // An int index: a 16-bit one would wrap past 32,767 and never reach the end.
    for (int index = 1; index <= thngResourceCount && !versionFound; ++index) {
        Handle resource = Get1IndResource(kComponentResourceType, static_cast<std::int16_t>(index));
        // One resource that cannot be loaded does not end the search; a later one may still match.
        if (resource == nullptr) {
            continue;
        }
        versionFound = readMatchingVersion(resource, desc, outVersion);
        ReleaseResource(resource);
    }
    UseResFile(curRes);
    CloseComponentResFile(componentResFileID);
    return versionFound ? noErr : resNotFound;
}
