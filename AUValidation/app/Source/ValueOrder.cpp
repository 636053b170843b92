// SPDX-License-Identifier: MIT
#include "ValueOrder.h"

#include <algorithm>

#include "TextCompare.h"

namespace {

// Orders two property-list values by first sorting each into a kind, then comparing within the
// kind by a rule of its own. Each path ends in a negative, zero or positive number, built from
// less-than alone.
template <typename T> int threeWay(const T& a, const T& b)
{
    // For 2 and 5 this is 0 - 1 = -1, for equal values 0 - 0 = 0.
    return (b < a) - (a < b);
}

// The order of the enumerators is the order between kinds: any number sorts before any text, so
// moving one changes the sorting.
enum class Kind { Number, Text, Date, Data, Other };

Kind kindOf(const plist::Value& value)
{
    switch (value.type()) {
    case plist::Type::Integer:
    case plist::Type::Real:
    case plist::Type::Boolean:
        return Kind::Number;
    case plist::Type::String:
        return Kind::Text;
    case plist::Type::Date:
        return Kind::Date;
    case plist::Type::Data:
        return Kind::Data;
    default:
        return Kind::Other;
    }
}

int compareNumbers(const plist::Value& a, const plist::Value& b)
{
    const auto integerOf = [](const plist::Value& v) -> std::optional<std::int64_t> {
        if (auto flag = v.asBoolean())
            return *flag ? 1 : 0;
        return v.asInteger();
    };
    const auto ia = integerOf(a);
    const auto ib = integerOf(b);
    // Two integers are compared as integers, because a double cannot tell 9007199254740992 from
    // 9007199254740993. Only a pair with a real in it is compared as doubles.
    if (ia && ib)
        return threeWay(*ia, *ib);
    const double da = ia ? static_cast<double>(*ia) : a.asReal().value_or(0);
    const double db = ib ? static_cast<double>(*ib) : b.asReal().value_or(0);
    return threeWay(da, db);
}

}  // namespace

int comparePlain(const plist::Value& a, const plist::Value& b)
{
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    if (ka != kb)
        return threeWay(static_cast<int>(ka), static_cast<int>(kb));
    switch (ka) {
    case Kind::Number:
        return compareNumbers(a, b);
    case Kind::Text:
        // The dereferences here and in the cases below rely on kindOf() having matched the value's
        // type.
        return toolkit::compareTextLiterally(*a.asString(), *b.asString());
    case Kind::Date: {
        const auto da = *a.asDate();
        const auto db = *b.asDate();
        const int bySeconds = threeWay(da.seconds, db.seconds);
        return bySeconds != 0 ? bySeconds : threeWay(da.microseconds, db.microseconds);
    }
    case Kind::Data: {
        const auto& da = *a.asData();
        const auto& db = *b.asData();
        // Asking both ways tells equal from greater: for {1} and {1, 2} only aFirst holds, giving
        // -1; for equal bytes neither holds, giving 0.
        const bool aFirst = std::lexicographical_compare(da.begin(), da.end(), db.begin(), db.end());
        const bool bFirst = std::lexicographical_compare(db.begin(), db.end(), da.begin(), da.end());
        return static_cast<int>(bFirst) - static_cast<int>(aFirst);
    }
    case Kind::Other:
        break;
    }
    return 0;
}
