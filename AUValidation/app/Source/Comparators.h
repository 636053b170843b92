#pragma once
// Orders of AU entries. Each returns -1 when a goes before b, 0 when they are equal for this
// order, +1 when a goes after b; the context is ignored. Every order ends in the same
// tie-breaks: manufacturer, name, description. Sorting a table uses EntryOrder.h, which sorts
// on keys in the same orders.

#include "PlistValue.h"

int sortByName(const plist::Dictionary& a, const plist::Dictionary& b, void* context);
int sortByManufacturer(const plist::Dictionary& a, const plist::Dictionary& b, void* context);
int sortByExists(const plist::Dictionary& a, const plist::Dictionary& b, void* context);
int sortByCompatibility(const plist::Dictionary& a, const plist::Dictionary& b, void* context);
int sortByEnabled(const plist::Dictionary& a, const plist::Dictionary& b, void* context);

using EntryComparator = int (*)(const plist::Dictionary&, const plist::Dictionary&, void*);
