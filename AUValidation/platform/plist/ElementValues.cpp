// SPDX-License-Identifier: MIT
#include "ElementValues.h"

#include <memory>
#include <string>

#include "ScalarText.h"

namespace plist::detail {

namespace {

// Turns the text of a scalar element into a Value, and a one-entry dictionary into a Uid. Numbers
// and dates pass through number(), which parses the text, writes the result afresh and uses
// sameText() to see whether the two agree.
bool sameText(const ScalarText& written, std::string_view text)
{
    return written.view() == text;
}
// Having no written form counts as a difference, so number() then keeps the original text.
bool sameText(const std::optional<ScalarText>& written, std::string_view text)
{
    return written && written->view() == text;
}

template <typename Parse, typename Write, typename Make>
std::optional<Value> number(std::string_view text, Parse parse, Write write, Make make)
{
    const auto parsed = parse(text);
    if (!parsed)
        return std::nullopt;
    // A null pointer means the text can be reproduced from the value, so no copy is stored.
    if (sameText(write(*parsed), text))
        return make(*parsed, nullptr);
    return make(*parsed, std::make_shared<const std::string>(text));
}

}  // namespace

std::optional<Value> scalarValue(Element element, std::string_view text)
{
    switch (element) {
    case Element::String:
        return Value::string(std::string(text));
    case Element::Integer:
        return number(text, parseInteger, integerText, Value::integer128);
    case Element::Real:
        return number(text, parseReal, realText, Value::real);
    case Element::Date:
        return number(text, parseDate, dateText, Value::dateSince2001);
    case Element::Data: {
        auto bytes = decodeBase64(text);
        if (!bytes)
            return std::nullopt;
        return Value::data(std::move(*bytes));
    }
    case Element::True:
    case Element::False:
        // Even white space between the tags is refused.
        if (!text.empty())
            return std::nullopt;
        return Value::boolean(element == Element::True);
    default:
        return std::nullopt;
    }
}

std::optional<Uid> uidIn(const Dictionary& dictionary)
{
    // The size is tested first because front() needs an entry.
    if (dictionary.size() != 1 || dictionary.entries().front().first != "CF$UID")
        return std::nullopt;
    const auto number = dictionary.entries().front().second.asInteger128();
    if (!number || *number < 0)
        return std::nullopt;
    // The low 64 bits come first, then the rest: 2^64 + 5 gives 5 and 1.
    return Uid{static_cast<std::uint64_t>(*number), static_cast<std::uint64_t>(*number >> 64)};
}

}  // namespace plist::detail
