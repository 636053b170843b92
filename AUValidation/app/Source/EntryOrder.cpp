// SPDX-License-Identifier: MIT
#include "EntryOrder.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "CacheEntry.h"
#include "InstalledStates.h"
#include "IsInstalled.h"
#include "TextCompare.h"
#include "ValueOrder.h"

namespace {

// The folded texts it views are held by a SortKeyCache::Texts that outlives the comparisons.
struct SortKey {
    std::u32string_view maker;
    std::u32string_view name;
    const plist::Value* description = nullptr;
    std::int64_t number = 0;  // the result code or the enable value
    bool installed = false;
};

bool needsInstalled(EntryOrder order)
{
    return order == EntryOrder::Enabled || order == EntryOrder::Compatibility
        || order == EntryOrder::Installed;
}

// The entry's value for key, looked for first where position says (and position made to say
// where it is): an entry's keys stay in place from one sort to the next, and looking at one
// saves reading the others.
const plist::Value* valueAt(const plist::Dictionary& auEntry, const char* key, std::size_t& position)
{
    const std::vector<plist::Dictionary::Entry>& entries = auEntry.entries();
    if (position < entries.size() && entries[position].first == key)
        return &entries[position].second;
    const plist::Value* value = auEntry.find(key);
    if (value != nullptr)
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (&entries[i].second == value)
                position = i;
    return value;
}

// As the comparators read a text: a missing one counts as empty.
std::string_view textAt(const plist::Dictionary& auEntry, const char* key, std::size_t& position)
{
    const plist::Value* value = valueAt(auEntry, key, position);
    const std::string* text = value != nullptr ? value->asString() : nullptr;
    return text != nullptr ? std::string_view(*text) : std::string_view();
}

// The entry's folded texts: those texts already holds when they were folded from the same
// texts (folding depends on nothing else; a new Texts holds the empty text, folded), else
// folded now into texts.
void foldTexts(const plist::Dictionary& auEntry, SortKeyCache::Texts& texts)
{
    const std::string_view name = textAt(auEntry, entry::kAUName, texts.namePosition);
    const std::string_view maker = textAt(auEntry, entry::kManuName, texts.makerPosition);
    if (texts.name == name && texts.maker == maker)
        return;
    texts.name = name;
    texts.maker = maker;
    texts.foldedName = toolkit::foldTextCase(name);
    texts.foldedMaker = toolkit::foldTextCase(maker);
}

SortKey keyOf(
    const plist::Dictionary& auEntry, EntryOrder order, SortKeyCache::Texts& texts, InstalledStates* known)
{
    foldTexts(auEntry, texts);
    SortKey key;
    key.name = texts.foldedName;
    key.maker = texts.foldedMaker;
    key.description = valueAt(auEntry, entry::kDescription, texts.descriptionPosition);
    if (order == EntryOrder::Compatibility)
        key.number = entry::resultCode(auEntry);
    else if (order == EntryOrder::Enabled)
        key.number = entry::enableValue(auEntry);
    // The name orders never ask the registry.
    if (needsInstalled(order))
        key.installed = known != nullptr ? known->installed(auEntry) : isInstalled(auEntry);
    return key;
}

int threeWay(std::int64_t a, std::int64_t b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An entry without a description goes before one that has it.
int compareDescriptions(const SortKey& a, const SortKey& b)
{
    if (a.description == nullptr || b.description == nullptr)
        return static_cast<int>(a.description != nullptr) - static_cast<int>(b.description != nullptr);
    return comparePlain(*a.description, *b.description);
}

int compareFolded(std::u32string_view a, std::u32string_view b)
{
    const int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int byName(const SortKey& a, const SortKey& b)
{
    if (const int names = compareFolded(a.name, b.name))
        return names;
    if (const int makers = compareFolded(a.maker, b.maker))
        return makers;
    return compareDescriptions(a, b);
}

int byManufacturer(const SortKey& a, const SortKey& b)
{
    if (const int makers = compareFolded(a.maker, b.maker))
        return makers;
    return byName(a, b);
}

int compareKeys(const SortKey& a, const SortKey& b, EntryOrder order)
{
    switch (order) {
    case EntryOrder::Name:
        return byName(a, b);
    case EntryOrder::Manufacturer:
        return byManufacturer(a, b);
    case EntryOrder::Enabled:
    case EntryOrder::Compatibility:
    case EntryOrder::Installed:
        break;
    }
    const int exists = static_cast<int>(a.installed) - static_cast<int>(b.installed);
    if (exists != 0 || order == EntryOrder::Installed)
        return exists;
    if (const int numbers = threeWay(a.number, b.number))
        return numbers;
    return byManufacturer(a, b);
}

}  // namespace

int compareEntries(const plist::Dictionary& a, const plist::Dictionary& b, EntryOrder order)
{
    SortKeyCache::Texts textsOfA, textsOfB;
    return compareKeys(keyOf(a, order, textsOfA, nullptr), keyOf(b, order, textsOfB, nullptr), order);
}

namespace {

// Where each element goes: positions[i] is the element that sorts i-th.
std::vector<std::uint32_t> sortedPositions(
    const plist::Array& array, EntryOrder order, SortKeyCache* cache, InstalledStates* known)
{
    const std::vector<plist::Value>& elements = array.items();
    SortKeyCache scratch;
    SortKeyCache& kept = cache != nullptr ? *cache : scratch;
    // An element beyond the last sort's gets a new place; the places of the first ones stay
    // distinct, as they were.
    kept.places.resize(std::min(kept.places.size(), elements.size()));
    while (kept.places.size() < elements.size()) {
        kept.places.push_back(static_cast<std::uint32_t>(kept.texts.size()));
        kept.texts.emplace_back();
    }
    std::vector<SortKey> keys;
    keys.reserve(elements.size());
    if (known != nullptr && needsInstalled(order))
        known->refresh();
    for (std::size_t i = 0; i < elements.size(); ++i)
        keys.push_back(keyOf(entry::asEntry(elements[i]), order, kept.texts[kept.places[i]], known));

    std::vector<std::uint32_t> positions(elements.size());
    std::iota(positions.begin(), positions.end(), 0u);
    std::stable_sort(positions.begin(), positions.end(), [&keys, order](std::uint32_t a, std::uint32_t b) {
        return compareKeys(keys[a], keys[b], order) < 0;
    });
    if (cache != nullptr) {
        // The places follow the elements into their new order.
        std::vector<std::uint32_t> moved(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i)
            moved[i] = kept.places[positions[i]];
        kept.places = std::move(moved);
    }
    return positions;
}

}  // namespace

void sortInPlace(plist::Array& array, EntryOrder order, SortKeyCache* cache, InstalledStates* known)
{
    array.reorder(sortedPositions(array, order, cache, known));
}

std::vector<plist::Value> sortedElements(const plist::Array& array, EntryOrder order)
{
    const std::vector<plist::Value>& elements = array.items();
    const std::vector<std::uint32_t> positions = sortedPositions(array, order, nullptr, nullptr);
    std::vector<plist::Value> sorted;
    sorted.reserve(elements.size());
    for (const std::uint32_t at : positions)
        sorted.push_back(elements[at]);
    return sorted;
}
