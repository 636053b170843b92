// SPDX-License-Identifier: MIT
// What changed since the host's scan: components whose bundle now declares another version
// than the host recorded ("Updated"), and installed components that the table does not list.

#include <map>
#include <set>
#include <tuple>

#include "CacheEntry.h"
#include "CacheTable.h"
#include "ComponentOrigin.h"
#include "Components.h"
#include "FourCharCode.h"
#include "HostMakerEntry.h"
#include "InstalledComponent.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"

namespace {

using Codes = std::tuple<OSType, OSType, OSType>;

Codes codesOf(const ComponentDescription& description)
{
    return {description.componentType, description.componentSubType, description.componentManufacturer};
}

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

std::string registeredName(const registry::ComponentOrigin& origin)
{
    if (origin.audioComponent && !origin.audioComponent->name.empty())
        return origin.audioComponent->name;
    return registry::fourCharString(origin.description.componentManufacturer) + " "
        + registry::fourCharString(origin.description.componentSubType);
}

}  // namespace

namespace {

std::vector<Component> registeredComponents()
{
    std::vector<Component> components;
    for (Component component = FindNextComponent(nullptr, nullptr); component != nullptr;
         component = FindNextComponent(component, nullptr))
        components.push_back(component);
    return components;
}

}  // namespace

void MyTableController::noticeRegistryChanges()
{
    // Start-up's own count comes after the first paint; until then there is nothing to follow.
    if (!acceptsInput() || (mChangesPass != nullptr && mChangesPass->pending())
        || registeredComponents() == mRegistrySeen)
        return;
    recountChanges();
    recountEntries();
    if (mRowFilter.isActive())
        showFilteredRows();
    else if (outlineView != nullptr)
        outlineView->setNeedsDisplay();
}

void MyTableController::recountChanges()
{
    mDeclaredVersions.clear();
    mNotInList.clear();
    mRegistrySeen = registeredComponents();
    const plist::ArrayRef table = audioUnitTable();
    if (table) {
        // One walk over the registry answers for every entry, rather than a lookup per entry.
        std::map<Codes, std::pair<Component, registry::ComponentOrigin>> installed;
        for (const Component component : mRegistrySeen)
            if (auto origin = registry::originOf(component))
                installed.emplace(codesOf(origin->description), std::pair(component, std::move(*origin)));
        std::set<Codes> listed;
        walkEntries(*table, [&](const plist::Dictionary& auEntry) {
            const auto description = entry::componentDescription(auEntry);
            if (!description)
                return;
            listed.insert(codesOf(*description));
            const auto found = installed.find(codesOf(*description));
            if (found == installed.end())
                return;
            const InstalledComponent component
                = installedComponentFrom(found->second.first, found->second.second);
            if (versionChanged(auEntry, component))
                mDeclaredVersions[&auEntry] = *component.declaredVersion;
        });
        // The host keeps its own component out of the user's list.
        for (const auto& [codes, registered] : installed)
            if (!isHostMakerComponent(registered.second.description) && listed.count(codes) == 0)
                mNotInList.push_back(registeredName(registered.second));
    }
    if (notInListLine == nullptr)
        return;
    const char* key = mNotInList.size() == 1
        ? toolkit::localizableKey("%1 installed component is not in Kalto's list yet")
        : toolkit::localizableKey("%1 installed components are not in Kalto's list yet");
    notInListLine->setStringValue(localizedFormat(key, {std::to_string(mNotInList.size())}));
    std::string names;
    for (const std::string& name : mNotInList)
        names += (names.empty() ? "" : "\n") + name;
    notInListLine->setToolTip(names);
    notInListLine->setHidden(mNotInList.empty());
}

std::optional<std::int32_t> MyTableController::updatedVersion(const plist::Dictionary& auEntry) const
{
    const auto found = mDeclaredVersions.find(&auEntry);
    if (found == mDeclaredVersions.end())
        return std::nullopt;
    // A revalidation since stored the version the bundle declares.
    const std::optional<std::int32_t> recorded = entry::version(auEntry);
    if (!recorded || *recorded == 0 || *recorded == found->second)
        return std::nullopt;
    return found->second;
}

std::string MyTableController::updatedToolTip(const plist::Dictionary& auEntry) const
{
    const std::optional<std::int32_t> declared = updatedVersion(auEntry);
    if (!declared)
        return {};
    return localizedFormat(toolkit::localizableKey("Installed version %1, scanned as %2"),
        {packedVersionText(*declared), versionText(entry::version(auEntry))});
}

void MyTableController::changedOnlyChanged(Sender sender)
{
    const auto* toggle = dynamic_cast<const toolkit::Button*>(sender);
    if (mChangesPass != nullptr && mChangesPass->pending())
        mChangesPass->runNow();
    mRowFilter.setChangedOnly(toggle != nullptr && toggle->state());
    // As the other filters: the status line and an empty table say what is shown.
    showFilteredRows();
}
