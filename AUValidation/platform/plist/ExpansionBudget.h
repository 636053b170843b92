// SPDX-License-Identifier: MIT
#pragma once
// How much tree a file may expand to. A binary file may refer to one object from many places,
// and each place becomes its own copy in the tree, so a few hundred bytes can describe more
// nodes than memory holds; the budget, taken from the file's size, stops such a file early.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace plist::detail {

class ExpansionBudget {
public:
    // A file without shared containers has at most one node per byte and no more text than
    // bytes (strings shared by many entries, such as keys, stay well within the factors).
    explicit ExpansionBudget(std::size_t fileSize)
        : mNodesLeft(std::min<std::uint64_t>(2 * std::uint64_t(fileSize) + 4096, kMostNodes)),
          mBytesLeft(std::min<std::uint64_t>(8 * std::uint64_t(fileSize) + (1u << 20), kMostBytes))
    { }

    bool takeNode() { return mNodesLeft > 0 && (--mNodesLeft, true); }
    bool takeBytes(std::size_t count)
    {
        if (count > mBytesLeft)
            return false;
        mBytesLeft -= count;
        return true;
    }

private:
    static constexpr std::uint64_t kMostNodes = std::uint64_t(1) << 25;
    static constexpr std::uint64_t kMostBytes = std::uint64_t(1) << 30;
    std::uint64_t mNodesLeft;
    std::uint64_t mBytesLeft;
};

}  // namespace plist::detail
