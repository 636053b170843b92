#include "ComponentVersion.h"

namespace {

constexpr ResType kComponentResourceType = 0x74686E67;  // 'thng'
// The extended component resource record with one platform entry is 70 bytes.
constexpr std::int32_t kMinimumRecordSize = 70;
constexpr std::size_t kVersionOffset = 44;

std::uint32_t bigEndianWord(const char* at)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8)
        | std::uint32_t{bytes[3]};
}

// The version of the record when its codes are those of desc.
bool readMatchingVersion(Handle resource, const ComponentDescription& desc, std::int32_t* outVersion)
{
    HLock(resource);
    const char* record = *resource;
    if (record == nullptr || GetHandleSize(resource) < kMinimumRecordSize) {
        return false;
    }
    if (bigEndianWord(record) != desc.componentType || bigEndianWord(record + 4) != desc.componentSubType
        || bigEndianWord(record + 8) != desc.componentManufacturer) {
        return false;
    }
    *outVersion = static_cast<std::int32_t>(bigEndianWord(record + kVersionOffset));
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
    ResFileRefNum componentResFileID = -1;
    status = OpenAComponentResFile(inComponent, &componentResFileID);
    if (status != noErr) {
        return status;
    }
    if (componentResFileID <= 0) {
        return resFNotFound;
    }
    UseResFile(componentResFileID);
    const std::int16_t thngResourceCount = Count1Resources(kComponentResourceType);
    status = ResError();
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
