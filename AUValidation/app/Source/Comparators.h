// SPDX-License-Identifier: MIT
#pragma once
// The orders of AU entries as comparators: each returns -1 when a goes before b, 0 when they are
// equal for this order, +1 when a goes after b; the context is ignored. Each is the comparison
// of its order in EntryOrder.h, which also sorts the table on keys.

#include "PlistValue.h"

int sortByName(const plist::Dictionary& a, const plist::Dictionary& b, void* context);
int sortByManufacturer(const plist::Dictionary& a, const plist::Dictionary& b, void* context);
int sortByExists(const plist::Dictionary& a, const plist::Dictionary& b, void* context);
int sortByCompatibility(const plist::Dictionary& a, const plist::Dictionary& b, void* context);
int sortByEnabled(const plist::Dictionary& a, const plist::Dictionary& b, void* context);

using EntryComparator = int (*)(const plist::Dictionary&, const plist::Dictionary&, void*);
