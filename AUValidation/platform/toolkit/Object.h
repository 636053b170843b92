// SPDX-License-Identifier: MIT
#pragma once
// Root of every object that a window layout hands to its owner (outlets and senders).

#include <string>
#include <variant>

namespace toolkit {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;
};

// What a table cell shows or reports: nothing, a text, or a boolean (check box, push button).
using ObjectValue = std::variant<std::monostate, std::string, bool>;

// An outline view item: an opaque handle to one of the data source's objects. Null is the root.
using Item = const void*;

}  // namespace toolkit
