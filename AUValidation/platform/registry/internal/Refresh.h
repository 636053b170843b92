// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: the look at the folders that comes before an answer, at most once per
// recheck interval.

#include "RegistryState.h"

namespace registry {

// Brings the record in line with the folders and bundles on disk when a look is due: from the
// indexes at a process's first look where they hold, else by reading what changed.
void bringUpToDate(RegistryState& s);

// Reads every folder in full if lookups were answered from the indexes.
void readEverything(RegistryState& s);

}  // namespace registry
