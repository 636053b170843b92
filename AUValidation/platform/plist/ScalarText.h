// SPDX-License-Identifier: MIT
#pragma once
// The text forms of the XML format's scalars: strict readers (a text that is not exactly a value
// of its type gives nothing) and the writers whose output those readers give back unchanged.

#include <cstddef>
#include <optional>
#include <string_view>

#include "PlistValue.h"

namespace plist::detail {

// Room for any written scalar: a 128-bit integer, a real, a date with its fraction.
struct ScalarText {
    char bytes[64];
    std::size_t size = 0;
    std::string_view view() const { return {bytes, size}; }
};

// Decimal digits with an optional sign: no spaces, no other base.
std::optional<Int128> parseInteger(std::string_view text);
ScalarText integerText(Int128 number);

// A decimal number with optional exponent, or nan / inf / infinity with an optional sign, in
// any case. A number beyond the range of a double is refused, not made infinite.
std::optional<double> parseReal(std::string_view text);
ScalarText realText(double number);

// "YYYY-MM-DDTHH:MM:SS" with an optional decimal fraction of a second, then "Z"; as seconds
// since 2001-01-01 00:00:00 UTC.
std::optional<double> parseDate(std::string_view text);
// Nothing for a date outside the years 0000-9999 or not a number.
std::optional<ScalarText> dateText(double seconds);

// Base64 with any spacing, complete groups of four and padding only at the end.
std::optional<Data> decodeBase64(std::string_view text);

}  // namespace plist::detail
