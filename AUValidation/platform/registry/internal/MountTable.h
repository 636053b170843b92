// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: where each mount is, from the process's mount table, so that a mount or
// unmount can be told to touch the components folders (at, above or below one of them, or a
// folder a bundle's link leads to) or to lie elsewhere.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace registry {

// One line of the table: the mount's id and where it is mounted.
using Mount = std::pair<long, std::string>;

// The mounts of a mount table's text (the kernel's mountinfo layout), sorted; the mount points
// with the table's escapes undone.
std::vector<Mount> parseMountTable(std::string_view text);

// The places of the mounts in one table and not the other (mounted, unmounted or moved).
std::vector<std::string> changedMountPoints(
    const std::vector<Mount>& before, const std::vector<Mount>& after);

// Whether a mount at point lies at, above or below path (both absolute; path without a
// trailing slash).
bool touches(std::string_view point, std::string_view path);

}  // namespace registry
