// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: every registration of a full read in the folders' order, indexed by its
// codes, and the walk over that order that the platform's lookups make.

#include <cstddef>

#include "RegistryState.h"

namespace registry {

// Lays the folders' registrations out in order again and indexes them.
void rebuildIndex(RegistryState& s);

// The first position at or after from that matches, or order.size().
std::size_t nextMatch(const RegistryState& s, std::size_t from, const ComponentDescription* looking);

// A later reading of the folders replaces the records of bundles it read again, unchanged ones
// too: the record that stands now for the same registration of the same bundle, if any.
ComponentRecord* successorOf(const RegistryState& s, const ComponentRecord& replaced);

}  // namespace registry
