// SPDX-License-Identifier: MIT
#include "ThngResource.h"

#include "ThngRecord.h"

namespace tesmo {

namespace {

constexpr ResType kThng = thng::kResourceType;

std::optional<ThngRecord> readRecord(Handle handle, std::int16_t index)
{
    // The block of an unlocked handle may move, so it is locked before its address is taken; the
    // caller releases it once the fields are copied.
    HLock(handle);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(*handle);
    if (bytes == nullptr || GetHandleSize(handle) < static_cast<std::int32_t>(thng::kRecordSize))
        return std::nullopt;
    const ComponentDescription stored = thng::descriptionOf(bytes);
    ThngRecord record;
    record.index = index;
    record.type = stored.componentType;
    record.subType = stored.componentSubType;
    record.manufacturer = stored.componentManufacturer;
    record.version = thng::versionOf(bytes);
    return record;
}

}  // namespace

ThngScan scanThngResources(Component component)
{
    ThngScan scan;
    ResFileRefNum refNum = -1;
    if (const OSErr status = OpenAComponentResFile(component, &refNum); status != noErr) {
        scan.problem = "the resource file cannot be opened (error " + std::to_string(status) + ")";
        return scan;
    }
    if (refNum <= 0) {
        scan.problem = "the bundle has no resource file";
        return scan;
    }
    // Count1Resources and Get1IndResource look only in the current file, so the switch comes
    // before them and the former file is kept for the end.
    const ResFileRefNum former = CurResFile();
    UseResFile(refNum);
    const std::int16_t count = Count1Resources(kThng);
    // ResError tells of the latest resource call only, so it is read before another one is made.
    if (const OSErr status = ResError(); status != noErr) {
        scan.problem = "the thng resources cannot be counted (error " + std::to_string(status) + ")";
    } else {
        // An int index: a 16-bit one would wrap past 32,767 and never reach the end.
        for (int index = 1; index <= count; ++index) {
            const auto resourceIndex = static_cast<std::int16_t>(index);
            const Handle handle = Get1IndResource(kThng, resourceIndex);
            if (handle == nullptr) {
                ++scan.unreadable;
                continue;
            }
            if (auto record = readRecord(handle, resourceIndex))
                scan.records.push_back(*record);
            else
                ++scan.unreadable;
            ReleaseResource(handle);
        }
    }
    // A failed count also arrives here, so both paths restore and close; the earlier returns come
    // before the switch.
    UseResFile(former);
    CloseComponentResFile(refNum);
    return scan;
}

}  // namespace tesmo
