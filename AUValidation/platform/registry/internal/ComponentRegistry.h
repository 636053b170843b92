// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: the indexed set of registrations, brought up to date before each
// answer. Each function takes the registry's lock.

#include <cstdint>
#include <optional>

#include "ComponentRecord.h"

namespace registry {

Component findNext(Component start, const ComponentDescription* looking);
std::int32_t countMatching(const ComponentDescription* looking);

// A copy of what a registered component holds; nothing once it is no longer registered.
struct RecordCopy {
    Registration registration;
    std::shared_ptr<const BundlePaths> paths;
};
std::optional<RecordCopy> recordOf(Component component);

}  // namespace registry
