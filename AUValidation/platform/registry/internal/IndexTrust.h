// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: whether the folders' indexes on disk may answer lookups, and for how long.

#include "RegistryState.h"

namespace registry {

// At the first look: when every folder has an index whose stamp is the folder's stamp now (and
// the folder had settled when it was written) and that lists the bundles the folder holds, every
// bundle they list has the stamps recorded, and (where asked) every listed bundle can be
// watched, lookups are answered from the indexes.
// A listed bundle is watched before it is stamped, so that a change after its stamp is seen.
bool answerFromIndexes(RegistryState& s);

// Whether every bundle the indexes list still has the stamps they recorded.
bool indexesStillHold(const RegistryState& s);

// Back to reading every folder in full; the bundles read so far are kept.
void stopAnsweringFromIndexes(RegistryState& s);

}  // namespace registry
