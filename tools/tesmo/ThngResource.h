// SPDX-License-Identifier: MIT
#pragma once
// Reading a component's thng resources from its resource file through the resource calls.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Components.h"

namespace tesmo {

struct ThngRecord {
    std::int16_t index = 0;  // counted from 1, in file order
    OSType type = 0;
    OSType subType = 0;
    OSType manufacturer = 0;
    std::int32_t version = 0;
};

struct ThngScan {
    std::vector<ThngRecord> records;  // the readable ones (70 bytes or more)
    int unreadable = 0;  // thng resources that cannot be loaded or are too short for a record
    std::optional<std::string> problem;  // set when the file could not be opened or counted
};

// Opens the component's resource file, reads every thng resource and closes the file again;
// the current resource file is the same afterwards.
ThngScan scanThngResources(Component component);

}  // namespace tesmo
