// SPDX-License-Identifier: MIT
#include "ScanChanges.h"

#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "CacheEntry.h"
#include "ComponentOrigin.h"
#include "Components.h"
#include "FourCharCode.h"
#include "HostMakerEntry.h"
#include "InstalledComponent.h"

namespace {

using Codes = std::tuple<OSType, OSType, OSType>;

// Two descriptions count as the same component when type, subtype and manufacturer agree; their
// other fields play no part. A tuple orders itself, so it serves as a key in both the map and the
// set of recount.
Codes codesOf(const ComponentDescription& description)
{
    return {description.componentType, description.componentSubType, description.componentManufacturer};
}

// Depth first, a parent before its children. An element that is not a dictionary is passed over.
void walkEntries(const plist::Array& elements, const std::function<void(const plist::Dictionary&)>& visit)
{
    for (const plist::Value& element : elements.items()) {
        const plist::Dictionary* auEntry = element.dictionaryPointer();
        if (auEntry == nullptr)
            continue;
        visit(*auEntry);
        if (const plist::ArrayRef children = entry::children(*auEntry))
            walkEntries(*children, visit);
    }
}

// An absent or empty name falls back to the two codes, maker first, so the list never shows a
// blank line.
std::string registeredName(const registry::ComponentOrigin& origin)
{
    if (origin.audioComponent && !origin.audioComponent->name.empty())
        return origin.audioComponent->name;
    return registry::fourCharString(origin.description.componentManufacturer) + " "
        + registry::fourCharString(origin.description.componentSubType);
}

std::vector<Component> registeredComponents()
{
    std::vector<Component> components;
    for (Component component = FindNextComponent(nullptr, nullptr); component != nullptr;
         component = FindNextComponent(component, nullptr))
        components.push_back(component);
    return components;
}

}  // namespace

// Compares handles in registry order, so a mere reordering counts as a change too. No origin is
// looked up, which keeps it cheap. Before the first recount the remembered list is empty.
bool ScanChanges::registryChanged() const
{
    return registeredComponents() != mRegistrySeen;
}

void ScanChanges::recount(const plist::Array* table)
{
    mDeclaredVersions.clear();
    mNotInList.clear();
    // Taken before the check for a table, so that registryChanged has a base to compare with even
    // when there are no entries.
    mRegistrySeen = registeredComponents();
    if (table == nullptr)
        return;
    // One walk over the registry answers for every entry, rather than a lookup per entry.
    std::map<Codes, std::pair<Component, registry::ComponentOrigin>> installed;
    // Components without an origin are left out. Where two share the same codes, emplace keeps the
    // first one found.
    for (const Component component : mRegistrySeen)
        if (auto origin = registry::originOf(component))
            installed.emplace(codesOf(origin->description), std::pair(component, std::move(*origin)));
    std::set<Codes> listed;
    walkEntries(*table, [&](const plist::Dictionary& auEntry) {
        const auto description = entry::componentDescription(auEntry);
        if (!description)
            return;
        // Recorded before the lookup and the version test: being listed depends on the entry
        // alone, whatever its version.
        listed.insert(codesOf(*description));
        const auto found = installed.find(codesOf(*description));
        if (found == installed.end())
            return;
        const InstalledComponent component
            = installedComponentFrom(found->second.first, found->second.second);
        // The key is the entry's address, so the map holds only while the table's dictionaries
        // stay where they are; count again after replacing them, before asking for versions.
        if (versionChanged(auEntry, component))
            mDeclaredVersions[&auEntry] = *component.declaredVersion;
    });
    for (const auto& [codes, registered] : installed)
        if (!isHostMakerComponent(registered.second.description) && listed.count(codes) == 0)
            mNotInList.push_back(registeredName(registered.second));
}

std::optional<std::int32_t> ScanChanges::updatedVersion(const plist::Dictionary& auEntry) const
{
    const auto found = mDeclaredVersions.find(&auEntry);
    if (found == mDeclaredVersions.end())
        return std::nullopt;
    // A revalidation since stored the version the bundle declares.
    const std::optional<std::int32_t> recorded = entry::version(auEntry);
    // Reads the entry afresh: with 5 declared and 4 recorded it answers 5, and none once 5 is
    // stored. A missing or zero record is no version to compare with.
    if (!recorded || *recorded == 0 || *recorded == found->second)
        return std::nullopt;
    return found->second;
}

std::size_t ScanChanges::updatedCount() const
{
    std::size_t updated = 0;
    for (const auto& [auEntry, declared] : mDeclaredVersions)
        updated += updatedVersion(*auEntry) ? 1 : 0;
    return updated;
}
