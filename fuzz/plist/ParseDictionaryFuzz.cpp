// Any bytes must give either a dictionary or a failure, never a crash; whatever a reader
// accepts must be written and read back as an equal tree, and written again as the same bytes.
#include <cstddef>
#include <cstdint>

#include "PlistFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const plist::ReadResult result = plist::parseDictionary(plist::Data(bytes, bytes + size));
    if ((result.dictionary == nullptr) == !result.failure)
        __builtin_trap();
    if (!result.dictionary)
        return 0;
    const auto written = plist::serializeXml(*result.dictionary);
    if (!written)
        __builtin_trap();
    const plist::ReadResult again = plist::parseDictionary(*written);
    if (!again.dictionary || !(*again.dictionary == *result.dictionary))
        __builtin_trap();
    const auto rewritten = plist::serializeXml(*again.dictionary);
    if (!rewritten || *rewritten != *written)
        __builtin_trap();
    return 0;
}
