// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: leaving each folder's index on disk after a full read.

#include "RegistryState.h"

namespace registry {

// After a full read: each folder that has settled gets its index, when every bundle in it has
// settled too (a stamp too recent to trust would let a later change pass unseen).
void writeIndexes(const RegistryState& s);

}  // namespace registry
