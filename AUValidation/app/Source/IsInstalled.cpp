#include "IsInstalled.h"

#include "Components.h"

bool isInstalled(const plist::Dictionary& entry)
{
    const plist::Value* value = entry.find("CompDesc");
    const plist::Data* bytes = value == nullptr ? nullptr : value->asData();
    if (bytes == nullptr) {
        return false;
    }
    ComponentDescription looking = componentDescriptionFromBytes(bytes->data(), bytes->size());
    return FindNextComponent(nullptr, &looking) != nullptr;
}
