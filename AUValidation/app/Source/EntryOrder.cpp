#include "EntryOrder.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "CacheEntry.h"
#include "IsInstalled.h"
#include "TextCompare.h"
#include "ValueOrder.h"

namespace {

struct SortKey {
    toolkit::FoldedText maker;
    toolkit::FoldedText name;
    const plist::Value* description = nullptr;
    std::int64_t number = 0;  // the result code or the enable value
    bool installed = false;
};

// As the comparators read a text: a missing one counts as empty.
toolkit::FoldedText foldedText(const plist::Dictionary& auEntry, const char* key)
{
    const std::string* text = entry::text(auEntry, key);
    return toolkit::foldTextCase(text != nullptr ? std::string_view(*text) : std::string_view());
}

bool needsInstalled(EntryOrder order)
{
    return order == EntryOrder::Enabled || order == EntryOrder::Compatibility
        || order == EntryOrder::Installed;
}

SortKey keyOf(const plist::Dictionary& auEntry, EntryOrder order)
{
    SortKey key;
    key.maker = foldedText(auEntry, entry::kManuName);
    key.name = foldedText(auEntry, entry::kAUName);
    key.description = auEntry.find(entry::kDescription);
    if (order == EntryOrder::Compatibility)
        key.number = entry::resultCode(auEntry);
    else if (order == EntryOrder::Enabled)
        key.number = entry::enableValue(auEntry);
    // The name orders never ask the registry.
    if (needsInstalled(order))
        key.installed = isInstalled(auEntry);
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

int byName(const SortKey& a, const SortKey& b)
{
    if (const int names = toolkit::compareFoldedText(a.name, b.name))
        return names;
    if (const int makers = toolkit::compareFoldedText(a.maker, b.maker))
        return makers;
    return compareDescriptions(a, b);
}

int byManufacturer(const SortKey& a, const SortKey& b)
{
    if (const int makers = toolkit::compareFoldedText(a.maker, b.maker))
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
    return compareKeys(keyOf(a, order), keyOf(b, order), order);
}

std::vector<plist::Value> sortedElements(const plist::Array& array, EntryOrder order)
{
    const std::vector<plist::Value>& elements = array.items();
    std::vector<SortKey> keys;
    keys.reserve(elements.size());
    for (const plist::Value& element : elements)
        keys.push_back(keyOf(entry::asEntry(element), order));

    std::vector<std::uint32_t> positions(elements.size());
    std::iota(positions.begin(), positions.end(), 0u);
    std::stable_sort(positions.begin(), positions.end(), [&keys, order](std::uint32_t a, std::uint32_t b) {
        return compareKeys(keys[a], keys[b], order) < 0;
    });

    std::vector<plist::Value> sorted;
    sorted.reserve(elements.size());
    for (const std::uint32_t at : positions)
        sorted.push_back(elements[at]);
    return sorted;
}
