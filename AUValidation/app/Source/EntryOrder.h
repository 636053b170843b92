// SPDX-License-Identifier: MIT
#pragma once
// The orders of AU entries, and sorting the cache's table in one of them on keys: every key an
// order needs (texts folded once, the number, the installed state) is read once per entry before
// the sort, then the keys are sorted. The result is the order a stable sort with the order's
// comparison gives for a registry that does not change; and since the installed state is read
// once, a component installed or removed meanwhile cannot make the order inconsistent. Every
// order but Installed ends in the same tie-breaks: manufacturer, name, description.

#include <cstdint>
#include <vector>

#include "PlistValue.h"
#include "TextCompare.h"

class InstalledStates;

enum class EntryOrder {
    Enabled,  // sortByEnabled
    Name,  // sortByName
    Manufacturer,  // sortByManufacturer
    Compatibility,  // sortByCompatibility
    Installed,  // sortByExists: not installed first, and nothing more
};

// -1 when a goes before b in the order, 0 when they are equal for it, +1 when a goes after b.
int compareEntries(const plist::Dictionary& a, const plist::Dictionary& b, EntryOrder order);

// The folded names and makers of one array's entries from its last sort, in the order that
// sort left them, so that the next sort folds only texts that changed. A kept folded text is
// used only when the text it was folded from is the entry's text now, so it never changes an
// order.
class SortKeyCache {
public:
    struct Texts {
        // Where the entry held its name, maker and description: looked at first next time.
        std::size_t namePosition = 0, makerPosition = 0, descriptionPosition = 0;
        std::string name, maker;  // the texts as they were folded
        toolkit::FoldedText foldedName, foldedMaker;
    };
    std::vector<Texts> texts;
    // places[i] is where in texts the array's i-th element has its texts: a sort moves these, not the
    // texts. Each element has a place of its own.
    std::vector<std::uint32_t> places;
};

// The elements of the array in ascending order; equal elements keep their order. The array
// itself is not changed.
std::vector<plist::Value> sortedElements(const plist::Array& array, EntryOrder order);

// The same order, by moving the array's own elements; with a cache, the texts folded by the
// last sort of this array are used again where they are unchanged; with known states, the
// installed states they hold for the registry as it is now (InstalledStates.h).
void sortInPlace(
    plist::Array& array, EntryOrder order, SortKeyCache* cache = nullptr, InstalledStates* known = nullptr);
