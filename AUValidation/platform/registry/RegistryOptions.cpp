// SPDX-License-Identifier: MIT
#include "RegistryOptions.h"

#include "Paths.h"

namespace registry {

// Builds the option sets: the user's folder comes before the system-wide one, which is also the
// search order, and the validation tool's set is the standard one with a single switch turned off.
Options Options::standard()
{
    return Options(
        {bundle::expandTilde("~/Library/Audio/Plug-Ins/Components"), "/Library/Audio/Plug-Ins/Components"},
        bundle::appendPathComponent(bundle::userCacheFolder(), "ComponentRegistry"));
}

Options Options::forValidationTool()
{
    Options options = standard();
    options.watchIndexedBundles = false;
    return options;
}

}  // namespace registry
