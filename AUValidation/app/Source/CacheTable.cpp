// SPDX-License-Identifier: MIT
#include "CacheTable.h"

#include "CacheEntry.h"
#include "CacheStore.h"
#include "Globals.h"

plist::ArrayRef audioUnitTable()
{
    if (!xmlData)
        return nullptr;
    const plist::Value* table = xmlData->find(cache::kAudioUnitTableKey);
    return table != nullptr ? table->asArray() : nullptr;
}

plist::ArrayRef childArrayOf(toolkit::Item item)
{
    if (item == nullptr)
        return audioUnitTable();
    return entry::children(entryOfItem(item));
}

// The pointer is borrowed: it holds only while the cache keeps that array.
const plist::Array* childArrayPointerOf(toolkit::Item item)
{
    if (item != nullptr)
        return entry::childrenPointer(entryOfItem(item));
    if (!xmlData)
        return nullptr;
    const plist::Value* table = xmlData->find(cache::kAudioUnitTableKey);
    return table != nullptr ? table->arrayPointer() : nullptr;
}

toolkit::Item itemOf(const plist::Value& element)
{
    return &entry::asEntry(element);
}

plist::Dictionary& entryOfItem(toolkit::Item item)
{
    // Items are the cache's own dictionaries, handed out by itemOf.
    return *const_cast<plist::Dictionary*>(static_cast<const plist::Dictionary*>(item));
}
