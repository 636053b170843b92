// SPDX-License-Identifier: MIT
#include "ScalarText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace plist::detail {

namespace {

using Unsigned128 = unsigned __int128;

// Takes ASCII digits only, whatever the locale, and is defined for negative char values too, which
// std::isdigit is not.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Cuts a longer text to the buffer's size. Only the first size bytes are ever set, so the result
// has no terminating zero and must be read through its size.
ScalarText textOf(std::string_view text)
{
    ScalarText out;
    out.size = std::min(text.size(), sizeof out.bytes);
    std::memcpy(out.bytes, text.data(), out.size);
    return out;
}

}  // namespace

// Accumulates without a sign in 128 bits, because the most negative value has a magnitude one
// larger than the most positive. An empty text or a lone sign gives nothing.
std::optional<Int128> parseInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // The largest magnitude allowed: 2^127 with a minus sign, 2^127 - 1 without.
    const Unsigned128 limit = negative ? Unsigned128(1) << 127 : (Unsigned128(1) << 127) - 1;
    Unsigned128 magnitude = 0;
    for (char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        const auto digit = static_cast<unsigned>(c - '0');
        // Tests before multiplying, so the magnitude never passes the limit. With a limit of 127
        // and 12 read so far, a digit 7 passes, as (127 - 7) / 10 is 12, but a digit 8 is refused,
        // as (127 - 8) / 10 is 11.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // Negated while still unsigned, since 2^127 has no positive Int128 form.
    return negative ? static_cast<Int128>(Unsigned128(0) - magnitude) : static_cast<Int128>(magnitude);
}

ScalarText integerText(Int128 number)
{
    // The unsigned subtraction also holds for the most negative number, whose plain negation would
    // overflow.
    Unsigned128 magnitude
        = number < 0 ? Unsigned128(0) - static_cast<Unsigned128>(number) : static_cast<Unsigned128>(number);
    // A 128-bit magnitude has at most 39 digits. They come out lowest first and are copied in
    // reverse below.
    char digits[48];
    std::size_t count = 0;
    // The body runs at least once, so zero is written as "0" and not as an empty text.
    do {
        digits[count++] = static_cast<char>('0' + static_cast<unsigned>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    ScalarText out;
    if (number < 0)
        out.bytes[out.size++] = '-';
    while (count > 0)
        out.bytes[out.size++] = digits[--count];
    return out;
}

namespace {

// Folds only ASCII capitals, and only in the first argument: the second must already be in lower
// case.
bool equalsIgnoringCase(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

// Digits, an optional point with digits, an optional exponent: what from_chars would also take
// in part, checked whole here so that trailing junk is refused.
bool isDecimalNumber(std::string_view text)
{
    // Digits before and after the point share one count, so "5." and ".5" pass while "." alone
    // does not.
    std::size_t at = 0, digits = 0;
    while (at < text.size() && isDigit(text[at]))
        ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at]))
            ++at, ++digits;
    }
    if (digits == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const std::size_t exponentStart = at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        if (at == exponentStart)
            return false;
    }
    return at == text.size();
}

}  // namespace

std::optional<double> parseReal(std::string_view text)
{
    bool negative = false;
    std::string_view unsignedText = text;
    // The sign is taken off here because from_chars refuses a leading plus. A second sign, as in
    // "--5", then fails isDecimalNumber.
    if (!unsignedText.empty() && (unsignedText.front() == '-' || unsignedText.front() == '+')) {
        negative = unsignedText.front() == '-';
        unsignedText.remove_prefix(1);
    }
    // A sign before nan is accepted but has no effect.
    if (equalsIgnoringCase(unsignedText, "nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (equalsIgnoringCase(unsignedText, "inf") || equalsIgnoringCase(unsignedText, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (!isDecimalNumber(unsignedText))
        return std::nullopt;
    double number = 0;
    const char* end = unsignedText.data() + unsignedText.size();
    const auto [stop, error] = std::from_chars(unsignedText.data(), end, number);
    // A number too large for a double, such as 1e400, comes back with an error and gives nothing.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return negative ? -number : number;
}

ScalarText realText(double number)
{
    if (std::isnan(number))
        return textOf("nan");
    if (std::isinf(number))
        return textOf(number > 0 ? "+infinity" : "-infinity");
    ScalarText out;
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // which parseReal relies on for an unchanged round trip.
    const auto result = std::to_chars(out.bytes, out.bytes + sizeof out.bytes, number);
    out.size = static_cast<std::size_t>(result.ptr - out.bytes);
    return out;
}

namespace {

// Days since 1970-01-01 in the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March, so that a leap day is the last day of its year; January and
    // February belong to the year before.
    year -= month <= 2;
    // Rounds down for negative years too: year -1 falls in era -1 as its year 399. An era is 400
    // years, or 146097 days.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // For 1 January the month index is 10, giving (153 * 10 + 2) / 5 = 306 days since 1 March. For
    // 2001-01-01 the era is 5 and the year in it 0, so the result is 730485 + 306 - 719468 =
    // 11323.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month, day;
};

// The inverse of daysFromCivil, through the same March-based years: 11323 becomes day 306 of era
// 5, month index 10, and so 2001-01-01.
Civil civilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // The divisions take out the leap days passed so far, so that dividing by 365 gives a year
    // from 0 to 399 even on the last day of an era.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
    // January and February go back to the calendar year after their March-based one.
    return Civil{static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

const std::int64_t kReferenceDay = daysFromCivil(2001, 1, 1);
constexpr std::int64_t kSecondsPerDay = 86400;

// The month must be 1 to 12, as it indexes the table.
unsigned daysInMonth(std::int64_t year, unsigned month)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Wants exactly count digits, with no sign or space. The callers ask for at most four, so the
// value cannot overflow.
std::optional<unsigned> digitsAt(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
}

// The fraction of a second ".ddd", as a double; the same reading for parse and write.
std::optional<double> fractionOf(std::string_view fraction)
{
    if (fraction.size() < 2 || fraction.front() != '.')
        return std::nullopt;
    for (char c : fraction.substr(1))
        if (!isDigit(c))
            return std::nullopt;
    double value = 0;
    const auto [stop, error] = std::from_chars(fraction.data(), fraction.data() + fraction.size(), value);
    if (error != std::errc() || stop != fraction.data() + fraction.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> parseDate(std::string_view text)
{
    constexpr std::size_t kWholeLength = 19;  // YYYY-MM-DDTHH:MM:SS
    // The length is tested first, which makes the fixed positions after it valid to read.
    if (text.size() < kWholeLength + 1 || text.back() != 'Z' || text[4] != '-' || text[7] != '-'
        || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    // The month is checked before daysInMonth uses it. A leap second, written as 60, is refused.
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23
        || *minute > 59 || *second > 59)
        return std::nullopt;
    const std::int64_t whole = (daysFromCivil(*year, *month, *day) - kReferenceDay) * kSecondsPerDay
        + *hour * 3600 + *minute * 60 + *second;
    // What lies between the seconds and the Z: for a text ending in ":56.25Z" this is ".25".
    const std::string_view fraction = text.substr(kWholeLength, text.size() - kWholeLength - 1);
    if (fraction.empty())
        return static_cast<double>(whole);
    const auto part = fractionOf(fraction);
    if (!part)
        return std::nullopt;
    // The fraction counts forward even before 2001: 2000-12-31T23:59:59.5Z is -1 + 0.5 = -0.5.
    return static_cast<double>(whole) + *part;
}

std::optional<ScalarText> dateText(double seconds)
{
    static const double kEarliest
        = static_cast<double>((daysFromCivil(0, 1, 1) - kReferenceDay) * kSecondsPerDay);
    static const double kLatest
        = static_cast<double>((daysFromCivil(10000, 1, 1) - kReferenceDay) * kSecondsPerDay);
    // Written as a negation so that NaN, which fails both comparisons, is refused as well. The
    // range also keeps the year to four digits and the cast to an integer below valid.
    if (!(seconds >= kEarliest && seconds < kLatest))
        return std::nullopt;
    // Floor rather than truncation, so the fraction is not negative: -0.5 becomes -1 and 0.5,
    // matching how parseDate adds them.
    const double wholeSeconds = std::floor(seconds);
    const double fraction = seconds - wholeSeconds;  // exact for a double
    const auto whole = static_cast<std::int64_t>(wholeSeconds);
    std::int64_t days = whole / kSecondsPerDay;
    std::int64_t inDay = whole % kSecondsPerDay;
    // Division truncates towards zero, so a time before the reference needs a day borrowed: -1
    // gives day 0 and second -1, corrected to day -1 and second 86399.
    if (inDay < 0)
        inDay += kSecondsPerDay, --days;
    const Civil civil = civilFromDays(days + kReferenceDay);
    ScalarText out;
    const auto digits = [&out](std::int64_t number, int count) {
        // Fills a fixed width from the right, which supplies the leading zeros.
        for (int i = count - 1; i >= 0; --i, number /= 10)
            out.bytes[out.size + static_cast<std::size_t>(i)] = static_cast<char>('0' + number % 10);
        out.size += static_cast<std::size_t>(count);
    };
    const auto separator = [&out](char c) { out.bytes[out.size++] = c; };
    digits(civil.year, 4);
    separator('-');
    digits(civil.month, 2);
    separator('-');
    digits(civil.day, 2);
    separator('T');
    digits(inDay / 3600, 2);
    separator(':');
    digits(inDay / 60 % 60, 2);
    separator(':');
    digits(inDay % 60, 2);
    if (fraction != 0) {
        // The fewest digits that read back as the same number.
        bool found = false;
        for (int digits = 1; digits <= 30 && !found; ++digits) {
            char buffer[40];
            const int length = std::snprintf(buffer, sizeof buffer, "%.*f", digits, fraction);
            // Rounding can reach "1.0", which would belong to the next second; 0.96 does so at one
            // digit and is then written with two.
            if (length < 3 || buffer[0] != '0')
                continue;
            std::string_view candidate(buffer + 1, static_cast<std::size_t>(length - 1));
            // At least one digit stays after the point, as fractionOf requires.
            while (candidate.size() > 2 && candidate.back() == '0')
                candidate.remove_suffix(1);
            const auto back = fractionOf(candidate);
            // Compares the whole sum, computed as parseDate computes it, and not the fraction
            // alone. For 0.25, ".2" fails and ".25" is kept.
            if (back && wholeSeconds + *back == seconds) {
                std::memcpy(out.bytes + out.size, candidate.data(), candidate.size());
                out.size += candidate.size();
                found = true;
            }
        }
        // A fraction that 30 digits cannot bring back, such as 1e-40, gives nothing rather than a
        // changed date.
        if (!found)
            return std::nullopt;
    }
    out.bytes[out.size++] = 'Z';
    return out;
}

// Collects four characters of six bits into a 24-bit group and writes up to three bytes from it.
// An empty or blank text gives empty data, not a failure.
std::optional<Data> decodeBase64(std::string_view text)
{
    // Built once, on first use; -1 marks a byte outside the alphabet.
    static const auto kValues = [] {
        std::array<signed char, 256> values{};
        values.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        return values;
    }();
    Data out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int inGroup = 0, padding = 0;
    bool finished = false;  // a padded group ends the text
    for (char c : text) {
        // Comes before the test for a finished text, so white space may follow the padding.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (finished)
            return std::nullopt;
        if (c == '=') {
            // Padding can only be the third or fourth character of a group, since a byte needs at
            // least two characters.
            if (inGroup < 2)
                return std::nullopt;
            ++padding;
            group <<= 6;
        } else {
            const signed char value = kValues[static_cast<unsigned char>(c)];
            // Also refuses a letter after padding within one group, as in "TQ=A".
            if (value < 0 || padding > 0)
                return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        if (++inGroup < 4)
            continue;
        // Each padding character drops one byte from the end: "TQ==" makes the group 0x4D0000 and
        // yields only 0x4D.
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2)
            out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1)
            out.push_back(static_cast<std::uint8_t>(group));
        finished = padding > 0;
        inGroup = 0;
        group = 0;
    }
    // The text ended inside a group; missing padding is not filled in.
    if (inGroup != 0)
        return std::nullopt;
    return out;
}

}  // namespace plist::detail
