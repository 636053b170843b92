#pragma once
// Sorting the cache's table in one of the orders of Comparators.h, on keys: every key an order
// needs (texts folded once, the number, the installed state) is read once per entry before the
// sort, then the keys are sorted. The result is the order a stable sort with the order's
// comparator gives for a registry that does not change; and since the installed state is read
// once, a component installed or removed meanwhile cannot make the order inconsistent.

#include <vector>

#include "PlistValue.h"

enum class EntryOrder {
    Enabled,  // sortByEnabled
    Name,  // sortByName
    Manufacturer,  // sortByManufacturer
    Compatibility,  // sortByCompatibility
};

// The elements of the array in ascending order; equal elements keep their order. The array
// itself is not changed.
std::vector<plist::Value> sortedElements(const plist::Array& array, EntryOrder order);
