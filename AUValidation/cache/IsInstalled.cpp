// SPDX-License-Identifier: MIT
#include "IsInstalled.h"

#include "CacheEntry.h"
#include "Components.h"

bool isInstalled(const plist::Dictionary& entry)
{
    std::optional<ComponentDescription> looking = entry::componentDescription(entry);
    return looking && FindNextComponent(nullptr, &*looking) != nullptr;
}
