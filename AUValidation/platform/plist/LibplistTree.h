#pragma once
// Conversion between libplist's nodes and our tree; libplist is used at the file boundary only.

#include <plist/plist.h>

#include <memory>
#include <optional>

#include "PlistValue.h"

namespace plist::detail {

struct PlistFreer {
    void operator()(plist_t node) const { plist_free(node); }
};
using OwnedNode = std::unique_ptr<void, PlistFreer>;

// Our copy of a libplist value; nothing when it nests deeper than maxLevels or holds a type
// we do not know.
std::optional<Value> fromLibplist(plist_t node, int maxLevels);

// A libplist tree for a dictionary; null when it nests deeper than maxLevels.
OwnedNode toLibplist(const Dictionary& dictionary, int maxLevels);

}  // namespace plist::detail
