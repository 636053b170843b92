// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TreeHeap.h"

namespace {

bool hugePagesOff()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    return text.empty() || text.find("[never]") != std::string::npos;
}

// The VmFlags of the mapping that holds address, from /proc/self/smaps.
std::string flagsOfMappingAt(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> start >> dash >> end && dash == '-')
            inside = start <= at && at < end;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

// The tree's nodes, allocated after the reserve, land in memory advised for huge pages, and the
// reserve itself takes no memory until it is used.
TEST(TreeHeap, TreeNodesLandInHugePagesAndTheReserveCostsNothingUntilUsed)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#endif
    if (hugePagesOff())
        GTEST_SKIP() << "huge pages are off on this machine";
    const long residentBefore = residentKiB();
    ASSERT_TRUE(plist::reserveTreeHeap());
    EXPECT_LT(residentKiB() - residentBefore, 16 * 1024);

    // Small nodes (the last of many, past any block freed before) and a file-sized block alike.
    std::vector<void*> nodes(200000);
    for (void*& node : nodes)
        node = std::malloc(48);
    void* block = std::malloc(std::size_t{20} << 20);
    ASSERT_NE(nodes.back(), nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_NE(flagsOfMappingAt(nodes.back()).find(" hg"), std::string::npos)
        << flagsOfMappingAt(nodes.back());
    EXPECT_NE(flagsOfMappingAt(block).find(" hg"), std::string::npos) << flagsOfMappingAt(block);
    std::free(block);
    for (void* node : nodes)
        std::free(node);
}
