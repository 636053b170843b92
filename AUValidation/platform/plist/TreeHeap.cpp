// SPDX-License-Identifier: MIT
#include "TreeHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace plist {

namespace {

constexpr std::size_t kReserve = std::size_t{512} << 20;
// The largest threshold the allocator takes; larger blocks are still mapped on their own.
constexpr int kLargestHeapBlock = 32 << 20;
constexpr int kDefaultTopPad = 128 << 10;
// Larger than any heap top the allocator has when a process starts, so that it must grow.
constexpr std::size_t kGrowingBlock = std::size_t{8} << 20;

}  // namespace

bool reserveTreeHeap()
{
    // Setting any of these fixes the others' defaults too: all three are set together.
    if (mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) == 0
        || mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kReserve)) == 0
        || mallopt(M_TOP_PAD, static_cast<int>(kReserve)) == 0)
        return false;
    auto* const before = static_cast<char*>(::sbrk(0));
    void* const growing = std::malloc(kGrowingBlock);
    auto* const after = static_cast<char*>(::sbrk(0));
    bool advised = false;
    if (growing != nullptr && before != reinterpret_cast<char*>(-1) && after > before) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(before) + page - 1) & ~(page - 1);
        advised = ::madvise(reinterpret_cast<void*>(start), reinterpret_cast<std::uintptr_t>(after) - start,
                      MADV_HUGEPAGE)
            == 0;
    }
    // Freed while the pad is still the reserve, so that only the block goes back; from here on
    // the heap grows by the usual steps again.
    std::free(growing);
    mallopt(M_TOP_PAD, kDefaultTopPad);
    return advised;
}

}  // namespace plist
