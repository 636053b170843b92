// SPDX-License-Identifier: MIT
#pragma once
// Reading the keys of an AU entry, with the defaults that apply where a key is missing. A value
// of the wrong type counts as missing.

#include <cstdint>
#include <optional>
#include <string>

#include "ComponentDescription.h"
#include "PlistValue.h"

namespace entry {

inline constexpr const char* kCompDesc = "CompDesc";
inline constexpr const char* kAUName = "AUName";
inline constexpr const char* kManuName = "ManuName";
inline constexpr const char* kDescription = "description";
inline constexpr const char* kCompatible = "Compatible";
inline constexpr const char* kEnable = "Enable";
inline constexpr const char* kVers = "Vers";
inline constexpr const char* kIOList = "IOList";
inline constexpr const char* kChildren = "children";

// The text under key, or nothing.
const std::string* text(const plist::Dictionary& auEntry, const char* key);

// The stored component description bytes, or nothing.
const plist::Data* compDescBytes(const plist::Dictionary& auEntry);
// The description, when the entry holds all 20 bytes of one.
std::optional<ComponentDescription> componentDescription(const plist::Dictionary& auEntry);
inline constexpr std::size_t kCompDescSize = 20;

// The result code; 0 without one.
std::int32_t resultCode(const plist::Dictionary& auEntry);

// As the table shows it: on without a value or with the boolean true, off otherwise.
bool enableState(const plist::Dictionary& auEntry);

// As the enable order counts it: 1 without a value, a boolean as 0 or 1, an integer as itself.
std::int64_t enableValue(const plist::Dictionary& auEntry);

// The packed version, or nothing.
std::optional<std::int32_t> version(const plist::Dictionary& auEntry);

// The entry's child entries, or null.
plist::ArrayRef children(const plist::Dictionary& auEntry);
// The same without taking a reference, for readers that only look (the table's redraws).
const plist::Array* childrenPointer(const plist::Dictionary& auEntry);

// The dictionary that a table element stands for. An element that is not a dictionary has no
// keys at all; it is shown and sorted as an empty entry and never changed.
const plist::Dictionary& asEntry(const plist::Value& element);
bool isPlaceholder(const plist::Dictionary& auEntry);

}  // namespace entry
