// SPDX-License-Identifier: MIT
// Any bytes must parse as a resource file or be refused, never crash or allocate beyond the
// file's size; every resource of a parsed file must load or be found missing, at every index
// the count allows.
#include <cstddef>
#include <cstdint>

#include "ResourceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const rsrc::ResourceFile::Parsed parsed = rsrc::ResourceFile::parse(rsrc::Bytes(bytes, bytes + size));
    if ((parsed.status == noErr) != parsed.file.has_value())
        __builtin_trap();
    if (!parsed.file)
        return 0;
    std::size_t references = 0;
    for (const rsrc::TypeEntry& type : parsed.file->types()) {
        references += type.references.size();
        const int count = parsed.file->count(type.type);
        for (int index = 1; index <= count; ++index) {
            const auto loaded = parsed.file->load(type.type, static_cast<std::int16_t>(index));
            if (loaded.status == noErr && loaded.data.size() > size)
                __builtin_trap();
        }
    }
    // Each reference has 12 bytes of the map to itself.
    if (references * 12 > size)
        __builtin_trap();
    return 0;
}
