// SPDX-License-Identifier: MIT
#include "LibplistCrossCheck.h"

#include <plist/plist.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

namespace plistfuzz {

namespace {

// Text libplist gives otherwise: a kept carriage return (XML makes line ends line feeds), and
// surrogates, which it keeps as two where ours may combine them.
bool textLibplistReadsRight(std::string_view text)
{
    // In UTF-8 the byte ED opens the surrogates but also the ordinary characters from U+D000 to
    // U+D7FF, so some Korean text is passed over as well. Text with a zero byte is ruled out too,
    // since C strings end there.
    return text.find('\r') == std::string_view::npos && text.find('\xED') == std::string_view::npos
        && text.find('\0') == std::string_view::npos;
}

// Declared ahead because the functions for dictionaries and arrays call it for their elements, and
// it calls them in turn.
bool agree(const plist::Value& ours, plist_t theirs);

// Looks up each of our keys on the other side; the order of the keys does not matter.
bool agreeDictionaries(const plist::Dictionary& ours, plist_t theirs)
{
    if (plist_get_node_type(theirs) != PLIST_DICT)
        return false;
    bool everyKeyCompared = true;
    for (const auto& [key, value] : ours.entries()) {
        // A key that libplist may spell differently cannot be looked up, so it is passed over and
        // remembered. This also keeps keys with a zero byte away from c_str() below.
        if (!textLibplistReadsRight(key)) {
            everyKeyCompared = false;
            continue;
        }
        plist_t item = plist_dict_get_item(theirs, key.c_str());
        if (item == nullptr || !agree(value, item))
            return false;
    }
    // Finding all our keys does not rule out extra ones on the other side; equal sizes do. Once a
    // key was passed over, the sizes are not held against the result.
    return !everyKeyCompared || plist_dict_get_size(theirs) == ours.size();
}

bool agreeArrays(const plist::Array& ours, plist_t theirs)
{
    // Equal sizes are settled first, so each index in the loop exists on both sides.
    if (plist_get_node_type(theirs) != PLIST_ARRAY || plist_array_get_size(theirs) != ours.size())
        return false;
    for (std::uint32_t i = 0; i < ours.size(); ++i)
        if (!agree(ours.at(i), plist_array_get_item(theirs, i)))
            return false;
    return true;
}

bool agree(const plist::Value& ours, plist_t theirs)
{
    switch (ours.type()) {
    case plist::Type::Dictionary:
        return agreeDictionaries(*ours.dictionaryPointer(), theirs);
    case plist::Type::Array:
        return agreeArrays(*ours.arrayPointer(), theirs);
    case plist::Type::Set:
    case plist::Type::Uid:
        return true;  // libplist's XML has neither
    case plist::Type::String: {
        const std::string& text = *ours.asString();
        // Decided before the node's type is looked at, so a text of this kind agrees with
        // anything.
        if (!textLibplistReadsRight(text))
            return true;
        std::uint64_t length = 0;
        const char* theirText
            = plist_get_node_type(theirs) == PLIST_STRING ? plist_get_string_ptr(theirs, &length) : nullptr;
        if (theirText == nullptr)
            return false;
        const std::string_view theirString(theirText, length);
        // Unequal text still passes when libplist's own version holds one of the doubtful bytes.
        return theirString == text || !textLibplistReadsRight(theirString);
    }
    case plist::Type::Integer: {
        const auto number = ours.asInteger();  // beyond 64 bits signed libplist wraps
        if (!number)
            return true;
        std::uint64_t theirNumber = 0;
        if (plist_get_node_type(theirs) != PLIST_UINT)
            return false;
        plist_get_uint_val(theirs, &theirNumber);
        // The value arrives unsigned, so -1 comes as 2^64 - 1; the cast turns it back before the
        // comparison.
        return static_cast<std::int64_t>(theirNumber) == *number;
    }
    case plist::Type::Real: {
        double theirNumber = 0;
        if (plist_get_node_type(theirs) != PLIST_REAL)
            return false;
        plist_get_real_val(theirs, &theirNumber);
        const double number = *ours.asReal();
        // NaN is not equal to itself, so two of them are accepted explicitly.
        return number == theirNumber || (std::isnan(number) && std::isnan(theirNumber));
    }
    case plist::Type::Date: {
        // Whole seconds within the years libplist counts.
        const plist::Date when = *ours.asDate();
        // Fractions of a second are not compared, nor are dates outside -2147483646 to 2147483646
        // seconds, because libplist hands the seconds over in 32 bits. The shift is done in 64
        // bits so that it cannot overflow.
        if (when.microseconds != 0 || when.seconds <= -(std::int64_t(1) << 31) + 1
            || when.seconds >= (std::int64_t(1) << 31) - 1)
            return true;
        std::int32_t seconds = 0, microseconds = 0;
        if (plist_get_node_type(theirs) != PLIST_DATE)
            return false;
        plist_get_date_val(theirs, &seconds, &microseconds);
        return seconds == when.seconds && microseconds == 0;
    }
    case plist::Type::Data: {
        std::uint64_t length = 0;
        if (plist_get_node_type(theirs) != PLIST_DATA)
            return false;
        const char* bytes = plist_get_data_ptr(theirs, &length);
        const plist::Data& data = *ours.asData();
        // With length 0 the bytes are not touched, since either pointer may then be null.
        return length == data.size() && (length == 0 || std::memcmp(bytes, data.data(), length) == 0);
    }
    case plist::Type::Boolean: {
        std::uint8_t flag = 0;
        if (plist_get_node_type(theirs) != PLIST_BOOLEAN)
            return false;
        plist_get_bool_val(theirs, &flag);
        return (flag != 0) == *ours.asBoolean();
    }
    }
    // Reached only if the type is none of the cases above; that counts as a disagreement.
    return false;
}

}  // namespace

// False means a real difference between the two readings. Input that libplist does not parse
// counts as agreement.
bool libplistAgrees(const plist::Dictionary& ours, const std::uint8_t* xml, std::size_t size)
{
    plist_t root = nullptr;
    plist_from_xml(reinterpret_cast<const char*>(xml), static_cast<std::uint32_t>(size), &root);
    if (root == nullptr)
        return true;  // nothing to compare
    // Frees the whole tree on return. The items fetched during the comparison belong to it and are
    // not freed one by one.
    const std::unique_ptr<void, decltype(&plist_free)> owner(root, &plist_free);
    return agreeDictionaries(ours, root);
}

}  // namespace plistfuzz
