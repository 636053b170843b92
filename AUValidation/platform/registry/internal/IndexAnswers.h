// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: an exact lookup answered from the folders' indexes, believed only as far
// as the bundles they name say the same.

#include <optional>

#include "RegistryState.h"

namespace registry {

// An exact lookup answered from the indexes, confirmed against the bundles they name: each
// bundle the indexes say registers the looked-for codes, in the folders' order up to the first
// whose flags match, is read and must say what its index says; the answer is then that bundle's
// own record. Nothing when a bundle says otherwise, and nothing when the indexes name no bundle
// (only reading every bundle can tell that none registers the codes): the caller then reads
// everything.
std::optional<Component> findFromIndexes(RegistryState& s, const ComponentDescription& looking);

}  // namespace registry
