// Any bytes must give either a dictionary or a failure, never a crash, and whatever loads
// must go back through the writer's conversion.
#include <cstddef>
#include <cstdint>

#include "LibplistTree.h"
#include "PlistFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const plist::ReadResult result = plist::parseDictionary(plist::Data(bytes, bytes + size));
    if ((result.dictionary == nullptr) == !result.failure)
        __builtin_trap();
    if (result.dictionary) {
        auto root = plist::detail::toLibplist(*result.dictionary, plist::kMaxNesting);
        if (!root)
            __builtin_trap();
        char* xml = nullptr;
        std::uint32_t length = 0;
        plist_to_xml(root.get(), &xml, &length);
        plist_to_xml_free(xml);
    }
    return 0;
}
