// SPDX-License-Identifier: MIT
#pragma once
// The classic resource-file layout kept in a plain file, read and written without any I/O:
//   header (16 bytes): data offset, map offset, data length, map length, all big-endian
//   data area: each resource's bytes prefixed by their 32-bit length
//   map: a copy of the header, 4 + 2 + 2 reserved bytes, the offsets of the type list and of
//        the name list (from the map's start), then the type list: the number of types - 1,
//        and per type its code, its number of resources - 1 and the offset of its reference
//        list (from the type list's start); each reference is 12 bytes: id, name offset,
//        attributes, a 24-bit data offset (from the data area's start), 4 reserved bytes.
// Every offset and length is checked against the bytes before it is used.

#include <cstdint>
#include <optional>
#include <vector>

#include "Resources.h"

namespace rsrc {

using Bytes = std::vector<std::uint8_t>;

struct Reference {
    std::int16_t id = 0;
    std::uint8_t attributes = 0;
    std::uint32_t dataOffset = 0;  // from the data area's start
};

struct TypeEntry {
    ResType type = 0;
    std::vector<Reference> references;  // file order: index i (from 1) is references[i - 1]
};

class ResourceFile {
public:
    struct Parsed;
    // A file whose header, areas, type list or reference lists do not fit is refused with
    // eofErr or mapReadErr; a resource whose data does not fit is found missing later.
    static Parsed parse(Bytes bytes);

    const std::vector<TypeEntry>& types() const { return mTypes; }
    std::int16_t count(ResType type) const;

    struct Loaded {
        OSErr status = noErr;  // resNotFound for a bad index, eofErr for data outside the area
        Bytes data;
    };
    Loaded load(ResType type, std::int16_t index) const;

private:
    ResourceFile() = default;
    Bytes mBytes;
    std::uint32_t mDataStart = 0;
    std::uint32_t mDataEnd = 0;
    std::vector<TypeEntry> mTypes;
};

struct ResourceFile::Parsed {
    OSErr status = noErr;
    std::optional<ResourceFile> file;  // set exactly when status is noErr
};

struct ResourceSpec {
    ResType type = 0;
    std::int16_t id = 128;
    Bytes data;
};

// A well-formed file holding the resources; types appear in the order of their first
// resource, and each type's resources in the order given.
Bytes writeResourceFile(const std::vector<ResourceSpec>& resources);

}  // namespace rsrc
