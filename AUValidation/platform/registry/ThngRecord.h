// SPDX-License-Identifier: MIT
#pragma once
// The component resource ('thng'): its record layout, shared by the registry, the version
// lookup, the validation tool and the bundle writer. Fields are big-endian.

#include <cstddef>
#include <cstdint>

#include "BigEndian.h"
#include "FourCharCode.h"
#include "Resources.h"

namespace thng {

inline constexpr ResType kResourceType = *registry::fourCharCode("thng");

// The record opens with a component description (five words), then the code, name, info and
// icon resource references (6 bytes each), then the version.
inline constexpr std::size_t kTypeOffset = 0;
inline constexpr std::size_t kSubTypeOffset = 4;
inline constexpr std::size_t kManufacturerOffset = 8;
inline constexpr std::size_t kFlagsOffset = 12;
inline constexpr std::size_t kVersionOffset = 44;

// The smallest data that holds the description, and the extended record with one platform
// entry, the smallest that holds a version.
inline constexpr std::size_t kDescriptionSize = 20;
inline constexpr std::size_t kRecordSize = 70;

// The codes and flags of a record of at least kDescriptionSize bytes; a registration has no
// flags mask, so it is 0.
inline ComponentDescription descriptionOf(const std::uint8_t* record)
{
    return {rsrc::readBig(record + kTypeOffset, 4), rsrc::readBig(record + kSubTypeOffset, 4),
        rsrc::readBig(record + kManufacturerOffset, 4), rsrc::readBig(record + kFlagsOffset, 4), 0};
}

// The version of a record of at least kRecordSize bytes.
inline std::int32_t versionOf(const std::uint8_t* record)
{
    return static_cast<std::int32_t>(rsrc::readBig(record + kVersionOffset, 4));
}

}  // namespace thng
