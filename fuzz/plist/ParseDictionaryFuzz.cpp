// SPDX-License-Identifier: MIT
// Any bytes must give either a dictionary or a failure, never a crash; whatever a reader
// accepts must be written and read back as an equal tree, and written again as the same bytes.
// A second reader checks both readings against another's: libplist, reading the same XML and
// what our writer made of it, must read the same wherever it reads a value right.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "LibplistCrossCheck.h"
#include "PlistFile.h"

namespace {

bool isBinary(const std::uint8_t* bytes, std::size_t size)
{
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
        bytes += 3;
        size -= 3;
    }
    return size >= 8 && std::memcmp(bytes, "bplist00", 8) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const plist::ReadResult result = plist::parseDictionary(plist::Data(bytes, bytes + size));
    if (result && *result == nullptr)
        __builtin_trap();
    if (!result)
        return 0;
    if (!isBinary(bytes, size) && !plistfuzz::libplistAgrees(**result, bytes, size))
        __builtin_trap();
    const auto written = plist::serializeXml(**result);
    if (!written)
        __builtin_trap();
    if (!plistfuzz::libplistAgrees(**result, written->data(), written->size()))
        __builtin_trap();
    const plist::ReadResult again = plist::parseDictionary(*written);
    if (!again || !(**again == **result))
        __builtin_trap();
    const auto rewritten = plist::serializeXml(**again);
    if (!rewritten || *rewritten != *written)
        __builtin_trap();
    return 0;
}
