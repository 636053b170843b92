// SPDX-License-Identifier: MIT
#include "CacheEntry.h"

namespace entry {

// Typed reads of one cache entry's fields, each looking up its key and turning a missing or
// mistyped value into null, nullopt or a default. The pointers returned lead into the entry's own
// values, so they must not be used after the entry changes or goes. Elements that are no
// dictionary are represented by one shared empty entry, so callers can treat every element alike.
const std::string* text(const plist::Dictionary& auEntry, const char* key)
{
    const plist::Value* value = auEntry.find(key);
    return value != nullptr ? value->asString() : nullptr;
}

const plist::Data* compDescBytes(const plist::Dictionary& auEntry)
{
    const plist::Value* value = auEntry.find(kCompDesc);
    return value != nullptr ? value->asData() : nullptr;
}

std::optional<ComponentDescription> componentDescription(const plist::Dictionary& auEntry)
{
    const plist::Data* bytes = compDescBytes(auEntry);
    // Checked before decoding so that too few bytes count as no description; extra bytes are
    // accepted.
    if (bytes == nullptr || bytes->size() < kCompDescSize)
        return std::nullopt;
    return componentDescriptionFromBytes(bytes->data(), bytes->size());
}

std::int32_t resultCode(const plist::Dictionary& auEntry)
{
    const plist::Value* value = auEntry.find(kCompatible);
    const auto code = value != nullptr ? value->asInteger() : std::nullopt;
    // A missing code reads as 0, so 0 alone does not show that a result was stored. The cast keeps
    // the low 32 bits: 4294967295 becomes -1.
    return static_cast<std::int32_t>(code.value_or(0));
}

bool enableState(const plist::Dictionary& auEntry)
{
    const plist::Value* value = auEntry.find(kEnable);
    // An entry without the key counts as enabled, but a key whose value gives no boolean counts as
    // disabled.
    return value == nullptr || value->asBoolean().value_or(false);
}

std::int64_t enableValue(const plist::Dictionary& auEntry)
{
    const plist::Value* value = auEntry.find(kEnable);
    if (value == nullptr)
        return 1;
    // Booleans become 1 or 0, other integers pass unchanged, and anything else falls back to 1, as
    // does a missing key.
    if (const auto flag = value->asBoolean())
        return *flag ? 1 : 0;
    return value->asInteger().value_or(1);
}

std::optional<std::int32_t> version(const plist::Dictionary& auEntry)
{
    const plist::Value* value = auEntry.find(kVers);
    const auto packed = value != nullptr ? value->asInteger() : std::nullopt;
    // Unlike resultCode(), absence stays distinct from a stored 0.
    if (!packed)
        return std::nullopt;
    return static_cast<std::int32_t>(*packed);
}

plist::ArrayRef children(const plist::Dictionary& auEntry)
{
    const plist::Value* value = auEntry.find(kChildren);
    return value != nullptr ? value->asArray() : nullptr;
}

const plist::Array* childrenPointer(const plist::Dictionary& auEntry)
{
    const plist::Value* value = auEntry.find(kChildren);
    return value != nullptr ? value->arrayPointer() : nullptr;
}

static const plist::Dictionary& placeholder()
{
    // Made once and held by the static reference, so its address stays the same and references to
    // it stay valid between calls.
    static const plist::DictionaryRef empty = plist::Dictionary::make();
    return *empty;
}

const plist::Dictionary& asEntry(const plist::Value& element)
{
    if (const plist::Dictionary* dictionary = element.dictionaryPointer())
        return *dictionary;
    return placeholder();
}

bool isPlaceholder(const plist::Dictionary& auEntry)
{
    // Compares addresses, not contents: a real entry that happens to be empty is not the
    // placeholder, nor is a copy of it.
    return &auEntry == &placeholder();
}

}  // namespace entry
