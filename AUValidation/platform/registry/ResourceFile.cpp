// SPDX-License-Identifier: MIT
#include "ResourceFile.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "BigEndian.h"

namespace rsrc {

namespace {

// Parses a resource file into a list of types with their references, hands out single resources
// from it, and writes such a file from a list of resources. Parsing checks the header, the map and
// every list before it builds anything, but leaves each resource's own offset and length to load,
// so a bad one fails only when it is asked for. The writer produces the same layout, with counts
// stored as n - 1 and list offsets measured from the type list.
constexpr std::uint64_t kHeaderSize = 16;
// Header copy (16), next-map handle (4), file reference (2), attributes (2), then the
// type-list and name-list offsets (2 each).
constexpr std::uint64_t kMapFixedSize = 28;
constexpr std::uint64_t kTypeEntrySize = 8;
// Id (2), name offset (2), attributes (1), data offset (3), then 4 bytes the writer leaves zero.
constexpr std::uint64_t kReferenceSize = 12;

// A view that refuses any read outside [0, size).
struct Span {
    const std::uint8_t* bytes;
    std::uint64_t size;
    bool fits(std::uint64_t offset, std::uint64_t length) const
    {
        // The first test keeps the subtraction from wrapping: in 16 bytes, offset 20 is refused
        // before 16 - 20 is formed.
        return offset <= size && length <= size - offset;
    }
    // Does no check itself; each caller must have passed the same range to fits.
    std::uint32_t at(std::uint64_t offset, std::size_t width) const { return readBig(bytes + offset, width); }
};

// Stored counts are n - 1, so 0xFFFF is an empty list.
std::uint32_t storedCount(std::uint32_t raw)
{
    return (raw + 1) & 0xFFFFu;
}

}  // namespace

ResourceFile::Parsed ResourceFile::parse(Bytes bytes)
{
    const Span file{bytes.data(), bytes.size()};
    if (!file.fits(0, kHeaderSize)) {
        return {eofErr, std::nullopt};
    }
    const std::uint64_t dataOffset = file.at(0, 4);
    const std::uint64_t mapOffset = file.at(4, 4);
    const std::uint64_t dataLength = file.at(8, 4);
    const std::uint64_t mapLength = file.at(12, 4);
    if (!file.fits(dataOffset, dataLength) || !file.fits(mapOffset, mapLength)) {
        return {eofErr, std::nullopt};
    }
    // From here on offsets count from the start of the map, and reads are held to the map even
    // where the file goes on.
    const Span map{bytes.data() + mapOffset, mapLength};
    if (!map.fits(0, kMapFixedSize)) {
        return {mapReadErr, std::nullopt};
    }
    const std::uint64_t typeListStart = map.at(24, 2);
    if (!map.fits(typeListStart, 2)) {
        return {mapReadErr, std::nullopt};
    }
    const std::uint32_t typeCount = storedCount(map.at(typeListStart, 2));
    if (!map.fits(typeListStart + 2, typeCount * kTypeEntrySize)) {
        return {mapReadErr, std::nullopt};
    }

    // Every list must lie in bytes of its own. Lists that share or overlap bytes would let a
    // small map announce far more references than the file holds (65,535 types over one list
    // of 65,535 references is 4 billion references from 786 KB), so they are refused.
    struct Extent {
        std::uint64_t begin;
        std::uint64_t end;
    };
    std::vector<Extent> extents;
    extents.reserve(typeCount + 1);
    // The type list claims its own count and entries: with two types at 28 it covers 28 to 46, so
    // no reference list may start before 46.
    extents.push_back({typeListStart, typeListStart + 2 + typeCount * kTypeEntrySize});
    for (std::uint32_t t = 0; t < typeCount; ++t) {
        const std::uint64_t entry = typeListStart + 2 + t * kTypeEntrySize;
        const std::uint32_t count = storedCount(map.at(entry + 4, 2));
        // List offsets count from the type list, not from the map.
        const std::uint64_t listStart = typeListStart + map.at(entry + 6, 2);
        if (!map.fits(listStart, count * kReferenceSize)) {
            return {mapReadErr, std::nullopt};
        }
        // An empty list occupies no bytes, so its offset may point into another list without being
        // refused.
        if (count > 0) {
            extents.push_back({listStart, listStart + count * kReferenceSize});
        }
    }
    std::sort(
        extents.begin(), extents.end(), [](const Extent& a, const Extent& b) { return a.begin < b.begin; });
    for (std::size_t i = 1; i < extents.size(); ++i) {
        // Once sorted by start, any overlap shows up between some pair of neighbours. Lists that
        // merely touch are accepted.
        if (extents[i].begin < extents[i - 1].end) {
            return {mapReadErr, std::nullopt};
        }
    }

    ResourceFile result;
    result.mTypes.reserve(typeCount);
    // Repeats the first pass's arithmetic without its checks, so the two loops must compute entry,
    // count and listStart alike.
    for (std::uint32_t t = 0; t < typeCount; ++t) {
        const std::uint64_t entry = typeListStart + 2 + t * kTypeEntrySize;
        TypeEntry type;
        type.type = map.at(entry, 4);
        const std::uint32_t count = storedCount(map.at(entry + 4, 2));
        const std::uint64_t listStart = typeListStart + map.at(entry + 6, 2);
        type.references.reserve(count);
        for (std::uint32_t r = 0; r < count; ++r) {
            const std::uint64_t ref = listStart + r * kReferenceSize;
            // Ids are signed, so 0xFFFF reads as -1. The name offset at ref + 2 is skipped.
            type.references.push_back({static_cast<std::int16_t>(map.at(ref, 2)),
                static_cast<std::uint8_t>(map.at(ref + 4, 1)), map.at(ref + 5, 3)});
        }
        result.mTypes.push_back(std::move(type));
    }
    // Kept as offsets rather than pointers, so they hold wherever the byte buffer is moved or
    // copied.
    result.mDataStart = static_cast<std::uint32_t>(dataOffset);
    result.mDataEnd = static_cast<std::uint32_t>(dataOffset + dataLength);
    result.mBytes = std::move(bytes);
    return {noErr, std::move(result)};
}

std::int16_t ResourceFile::count(ResType type) const
{
    const auto found = std::find_if(
        mTypes.begin(), mTypes.end(), [&](const TypeEntry& entry) { return entry.type == type; });
    // A type list never holds more than 0x10000 references; clamp to the signed answer.
    return found == mTypes.end()
        ? 0
        : static_cast<std::int16_t>(std::min<std::size_t>(found->references.size(), 0x7FFF));
}

ResourceFile::Loaded ResourceFile::load(ResType type, std::int16_t index) const
{
    const auto found = std::find_if(
        mTypes.begin(), mTypes.end(), [&](const TypeEntry& entry) { return entry.type == type; });
    // Indexes start at 1, so index 3 reads references[2]; zero and negative ones are refused
    // before the cast to an unsigned size.
    if (found == mTypes.end() || index < 1 || static_cast<std::size_t>(index) > found->references.size()) {
        return {resNotFound, {}};
    }
    const Reference& ref = found->references[static_cast<std::size_t>(index - 1)];
    // Limited to the data area, so a bad reference cannot return header or map bytes.
    const Span data{mBytes.data() + mDataStart, static_cast<std::uint64_t>(mDataEnd - mDataStart)};
    if (!data.fits(ref.dataOffset, 4)) {
        return {eofErr, {}};
    }
    const std::uint64_t length = data.at(ref.dataOffset, 4);
    // The length must fit after its own four bytes: in a 9-byte data area, offset 0 allows a
    // length of 5 and refuses 6.
    if (!data.fits(ref.dataOffset + 4, length) || length > 0x7FFFFFFFu) {
        return {eofErr, {}};
    }
    const auto begin = mBytes.begin() + static_cast<std::ptrdiff_t>(mDataStart + ref.dataOffset + 4);
    return {noErr, Bytes(begin, begin + static_cast<std::ptrdiff_t>(length))};
}

Bytes writeResourceFile(const std::vector<ResourceSpec>& resources)
{
    // Types are written in the order they first appear, and resources of one type keep their order
    // in the input, which is the order load's indexes follow.
    std::vector<ResType> typeOrder;
    for (const ResourceSpec& described : resources) {
        if (std::find(typeOrder.begin(), typeOrder.end(), described.type) == typeOrder.end()) {
            typeOrder.push_back(described.type);
        }
    }

    Bytes data;
    std::vector<std::uint32_t> dataOffsets;
    for (const ResourceSpec& described : resources) {
        // Taken before the length is appended, so it points at the length word: resources of 5 and
        // 3 bytes start at 0 and 9.
        dataOffsets.push_back(static_cast<std::uint32_t>(data.size()));
        appendBig(data, static_cast<std::uint32_t>(described.data.size()), 4);
        data.insert(data.end(), described.data.begin(), described.data.end());
    }

    const std::uint32_t typeListOffset = static_cast<std::uint32_t>(kMapFixedSize);
    Bytes map(kMapFixedSize, 0);
    // With no resources the subtraction wraps and the two bytes stored are 0xFFFF, which parse
    // reads as an empty list.
    appendBig(map, static_cast<std::uint32_t>(typeOrder.size() - 1), 2);
    const std::size_t typeEntriesAt = map.size();
    // Room for all type entries is made first, because each list's position is known only once the
    // lists before it have been appended.
    map.resize(map.size() + typeOrder.size() * kTypeEntrySize);
    for (std::size_t t = 0; t < typeOrder.size(); ++t) {
        std::uint32_t count = 0;
        const std::size_t listStart = map.size();
        for (std::size_t i = 0; i < resources.size(); ++i) {
            if (resources[i].type != typeOrder[t]) {
                continue;
            }
            ++count;
            appendBig(map, static_cast<std::uint16_t>(resources[i].id), 2);
            appendBig(map, 0xFFFF, 2);  // no name
            appendBig(map, 0, 1);
            appendBig(map, dataOffsets[i], 3);
            appendBig(map, 0, 4);
        }
        const std::size_t entry = typeEntriesAt + t * kTypeEntrySize;
        storeBig(map, entry, typeOrder[t], 4);
        // The count is at least 1 here, since every type in typeOrder came from a resource.
        storeBig(map, entry + 4, count - 1, 2);
        // With a single type the list starts at 28 + 2 + 8 = 38, so 10 is stored.
        storeBig(map, entry + 6, static_cast<std::uint32_t>(listStart - typeListOffset), 2);
    }
    storeBig(map, 24, typeListOffset, 2);
    storeBig(map, 26, static_cast<std::uint32_t>(map.size()), 2);  // empty name list at the end

    const std::uint32_t dataOffset = 256;  // the layout's customary reserved space after the header
    const std::uint32_t mapOffset = dataOffset + static_cast<std::uint32_t>(data.size());
    Bytes header;
    appendBig(header, dataOffset, 4);
    appendBig(header, mapOffset, 4);
    appendBig(header, static_cast<std::uint32_t>(data.size()), 4);
    appendBig(header, static_cast<std::uint32_t>(map.size()), 4);
    // The map opens with a copy of the header, which can be made only now that both sizes are
    // final.
    std::copy(header.begin(), header.end(), map.begin());

    // Zero-filled, so the gap between the 16-byte header and the data at 256 is zeros. A single
    // 5-byte resource gives 9 bytes of data, a map at 265 and, with its 50 bytes, a file of 315.
    Bytes file(mapOffset + map.size(), 0);
    std::copy(header.begin(), header.end(), file.begin());
    std::copy(data.begin(), data.end(), file.begin() + dataOffset);
    std::copy(map.begin(), map.end(), file.begin() + mapOffset);
    return file;
}

}  // namespace rsrc
