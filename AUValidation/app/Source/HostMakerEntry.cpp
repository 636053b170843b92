// SPDX-License-Identifier: MIT
#include "HostMakerEntry.h"

#include <algorithm>
#include <cstdint>

#include "CacheEntry.h"
#include "FourCharCode.h"

namespace {

// Recognises the host maker's component by its subtype and manufacturer codes and takes its entry
// out of a list. The stored bytes of an element are decoded first, then judged by the same test
// that callers can apply to a description.
constexpr std::uint32_t kHostSubType = *registry::fourCharCode("vbrx");
constexpr std::uint32_t kHostManufacturer = *registry::fourCharCode("tqvk");

bool isHostMakerEntry(const plist::Value& element)
{
    const auto dictionary = element.asDictionary();
    const plist::Data* bytes = dictionary ? entry::compDescBytes(*dictionary) : nullptr;
    // Type, subtype and manufacturer take four bytes each, so a shorter value cannot hold both
    // codes compared.
    if (bytes == nullptr || bytes->size() < 12)
        return false;
    return isHostMakerComponent(componentDescriptionFromBytes(bytes->data(), bytes->size()));
}

}  // namespace

bool isHostMakerComponent(const ComponentDescription& description)
{
    // The type is not compared: these two codes match under whatever type.
    return description.componentSubType == kHostSubType
        && description.componentManufacturer == kHostManufacturer;
}

bool removeHostMakerEntry(std::vector<plist::Value>& elements)
{
    const auto found = std::find_if(elements.rbegin(), elements.rend(), isHostMakerEntry);
    if (found == elements.rend())
        return false;
    // A copy, because erase_if moves elements while it compares, and a reference into the vector
    // would change under it.
    const plist::Value hostEntry = *found;
    std::erase_if(elements, [&hostEntry](const plist::Value& element) { return element == hostEntry; });
    return true;
}
