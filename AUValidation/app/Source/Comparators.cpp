// SPDX-License-Identifier: MIT
#include "Comparators.h"

#include "EntryOrder.h"

// Each comparator here hands its two entries to compareEntries with one fixed EntryOrder and
// returns that result unchanged. The unused third parameter stays so that all of them fit the
// EntryComparator pointer type.
int sortByName(const plist::Dictionary& a, const plist::Dictionary& b, void*)
{
    return compareEntries(a, b, EntryOrder::Name);
}

int sortByManufacturer(const plist::Dictionary& a, const plist::Dictionary& b, void*)
{
    return compareEntries(a, b, EntryOrder::Manufacturer);
}

int sortByExists(const plist::Dictionary& a, const plist::Dictionary& b, void*)
{
    return compareEntries(a, b, EntryOrder::Installed);
}

int sortByCompatibility(const plist::Dictionary& a, const plist::Dictionary& b, void*)
{
    return compareEntries(a, b, EntryOrder::Compatibility);
}

int sortByEnabled(const plist::Dictionary& a, const plist::Dictionary& b, void*)
{
    return compareEntries(a, b, EntryOrder::Enabled);
}
