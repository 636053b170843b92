/*
 * An entry that yields no component description counts as not installed without a registry search.
 */
#include "IsInstalled.h"

#include "AUEntry.h"
#include "Components.h"

bool isInstalled(const plist::Dictionary& entry)
{
    std::optional<ComponentDescription> looking = entry::componentDescription(entry);
    return looking && FindNextComponent(nullptr, &*looking) != nullptr;
}
