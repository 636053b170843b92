// SPDX-License-Identifier: MIT
#pragma once
// The platform layers' one shape for "a value, or why not": an Expected holds either the value
// or the reason there is none (std::optional<Why> says "done, or why not" where there is no
// value). The names follow C++23's std::expected, which can replace it.

#include <optional>
#include <utility>
#include <variant>

namespace bundle {

template <typename Value, typename Why> class Expected {
public:
    Expected(Value value) : mHeld(std::in_place_index<0>, std::move(value)) { }
    Expected(Why why) : mHeld(std::in_place_index<1>, std::move(why)) { }

    bool has_value() const { return mHeld.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Only with a value.
    Value& value() { return std::get<0>(mHeld); }
    const Value& value() const { return std::get<0>(mHeld); }
    Value& operator*() { return value(); }
    const Value& operator*() const { return value(); }
    Value* operator->() { return &value(); }
    const Value* operator->() const { return &value(); }
    // The value, or the fallback without one.
    template <typename Fallback> Value value_or(Fallback&& fallback) &&
    {
        return has_value() ? std::move(value()) : Value(std::forward<Fallback>(fallback));
    }

    // Only without a value.
    const Why& error() const { return std::get<1>(mHeld); }
    // The reason, or nothing when there is a value.
    std::optional<Why> why() const { return has_value() ? std::nullopt : std::optional<Why>(error()); }

private:
    std::variant<Value, Why> mHeld;
};

}  // namespace bundle
