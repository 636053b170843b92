// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: reading one bundle's registrations into the record, and reading again the
// bundles whose files changed in place since they were read.

#include <string>

#include "RegistryState.h"

namespace registry {

// Its records are no longer registered, and it holds none.
void unregister(BundleState& bundle);

// Stops watching the bundle (an unwatched bundle read before is no longer stamped at each look).
void forgetWatches(RegistryState& s, BundleState& bundle);

// Reads the bundle at bundlePath in place of what it registered before, watched (or stamped)
// before its files are read.
void loadBundle(RegistryState& s, const std::string& bundlePath, BundleState& bundle);

// Reads again every bundle whose Info.plist or resource file changed in place: the ones the
// watcher reports, and the unwatched ones whose stamps differ. True when one was read.
bool reloadChangedBundles(RegistryState& s);

}  // namespace registry
