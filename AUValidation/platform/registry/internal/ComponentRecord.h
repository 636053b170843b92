// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: one registration. Records are never freed, so a Component a caller
// still holds stays safe to pass back after its bundle has gone; it is then unregistered.

#include <cstddef>
#include <memory>

#include "BundleReader.h"

struct BundlePaths {
    std::string bundlePath;
    std::string executablePath;
    std::string resourceFilePath;
};

struct ComponentRecord {
    bool registered = true;
    std::size_t position = 0;  // in the registry's order, while registered
    registry::Registration registration;
    std::shared_ptr<const BundlePaths> paths;
};
