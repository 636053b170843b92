// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ResourceFile.h"

namespace {

using rsrc::Bytes;
using rsrc::ResourceFile;

// Builds resource files in memory with writeResourceFile and parses them whole, patched and cut
// short. A file whose header or map does not hold together is refused by parse with a status and
// no file. Damage confined to one resource lets the file open and shows only when load is asked
// for that resource. The helpers put and get work on big-endian fields at offsets the tests know
// from the layout.
constexpr ResType kThng = 0x74686E67;
constexpr ResType kStr = 0x53545220;

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Writes the low width bytes of value, most significant first: 75 with width 4 becomes 0, 0, 0,
// 75. The field must lie inside the file, as nothing here checks it.
void put(Bytes& file, std::size_t offset, std::uint32_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        file[offset + i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
    }
}

// Reads four bytes as one big-endian number, and offset + 3 must be inside the file.
std::uint32_t get(const Bytes& file, std::size_t offset)
{
    return (std::uint32_t{file[offset]} << 24) | (std::uint32_t{file[offset + 1]} << 16)
        | (std::uint32_t{file[offset + 2]} << 8) | file[offset + 3];
}

TEST(ResourceFile, WrittenFileReadsBackInOrderByType)
{
    // The types are interleaved on purpose. Reading back must group them by type, in order of
    // first appearance, and keep the order of writing within each type.
    const Bytes file = rsrc::writeResourceFile({{kThng, 128, bytesOf("first")},
        {kStr, 1, bytesOf("a string")}, {kThng, 5, bytesOf("")}, {kThng, -3, bytesOf("third")}});
    const ResourceFile::Parsed parsed = ResourceFile::parse(file);
    ASSERT_EQ(parsed.status, noErr);
    ASSERT_TRUE(parsed.file);
    const ResourceFile& resources = *parsed.file;
    ASSERT_EQ(resources.types().size(), 2u);
    EXPECT_EQ(resources.types()[0].type, kThng);
    // IDs are signed, so -3 must not come back as a large positive number.
    EXPECT_EQ(resources.types()[0].references[2].id, -3);
    EXPECT_EQ(resources.count(kThng), 3);
    EXPECT_EQ(resources.count(kStr), 1);
    EXPECT_EQ(resources.count(0x54455854), 0);

    EXPECT_EQ(resources.load(kThng, 1).data, bytesOf("first"));
    // A resource of no bytes is still found, which the status tells apart from a missing one.
    EXPECT_EQ(resources.load(kThng, 2).status, noErr);
    EXPECT_TRUE(resources.load(kThng, 2).data.empty());
    EXPECT_EQ(resources.load(kThng, 3).data, bytesOf("third"));
    EXPECT_EQ(resources.load(kStr, 1).data, bytesOf("a string"));
    // Indexes run from 1 to the count, here 3, so 0 and 4 are the nearest ones outside.
    for (const std::int16_t badIndex : {0, 4, -1}) {
        EXPECT_EQ(resources.load(kThng, badIndex).status, resNotFound) << badIndex;
    }
    EXPECT_EQ(resources.load(0x54455854, 1).status, resNotFound);
}

TEST(ResourceFile, FileWithoutResourcesIsValidAndEmpty)
{
    const ResourceFile::Parsed parsed = ResourceFile::parse(rsrc::writeResourceFile({}));
    ASSERT_EQ(parsed.status, noErr);
    EXPECT_TRUE(parsed.file->types().empty());
    EXPECT_EQ(parsed.file->count(kThng), 0);
}

// One thng of 70 bytes: data area at 256 (74 bytes), map at 330. In the map: the type list
// offset at +24, the type list at +28, the thng entry at +30 (count - 1 at +34, reference
// list offset at +36), the reference at +38 (24-bit data offset at +43).
struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
    OSErr openStatus;  // noErr: the file opens and the resource is the one found missing
};

// Each case breaks one field or length, and the expected status tells how far reading gets before
// the damage is met.
TEST(ResourceFile, DamagedFilesAreRefusedWithoutReadingOutside)
{
    const Bytes good = rsrc::writeResourceFile({{kThng, 128, Bytes(70, 0xAB)}});
    // The patches below rely on these offsets: 256 plus a 4-byte length and 70 bytes of data is
    // 330.
    ASSERT_EQ(get(good, 0), 256u);
    ASSERT_EQ(get(good, 4), 330u);
    const std::size_t map = 330;
    // eofErr stands for areas that do not fit the file, mapReadErr for a map that contradicts
    // itself. An offset of 0xFFFFFFF0 plus 74 would wrap round to 58 in 32 bits, so a wrapping sum
    // would let it pass. A resource length of 75 needs 79 of the 74 data bytes, and a length field
    // at 72 would end at 76.
    const std::vector<Damage> cases = {
        {"empty file", [](Bytes& f) { f.clear(); }, eofErr},
        {"cut inside the header", [](Bytes& f) { f.resize(15); }, eofErr},
        {"cut after the header", [](Bytes& f) { f.resize(16); }, eofErr},
        {"cut inside the data", [](Bytes& f) { f.resize(300); }, eofErr},
        {"cut inside the map", [&](Bytes& f) { f.resize(map + 20); }, eofErr},
        {"last byte missing", [](Bytes& f) { f.pop_back(); }, eofErr},
        {"data offset past the end", [](Bytes& f) { put(f, 0, 0xFFFFFFF0, 4); }, eofErr},
        {"data length past the end", [](Bytes& f) { put(f, 8, 0x7FFFFFFF, 4); }, eofErr},
        {"map offset past the end", [](Bytes& f) { put(f, 4, 0xFFFFFFFF, 4); }, eofErr},
        {"map length past the end", [](Bytes& f) { put(f, 12, 0xFFFF0000, 4); }, eofErr},
        {"map shorter than its fixed part", [](Bytes& f) { put(f, 12, 20, 4); }, mapReadErr},
        {"type list offset past the map", [&](Bytes& f) { put(f, map + 24, 0x7000, 2); }, mapReadErr},
        {"more types than the map holds", [&](Bytes& f) { put(f, map + 28, 40, 2); }, mapReadErr},
        {"more references than the map holds", [&](Bytes& f) { put(f, map + 34, 9, 2); }, mapReadErr},
        {"reference list past the map", [&](Bytes& f) { put(f, map + 36, 0xFFF0, 2); }, mapReadErr},
        {"reference list over the type list", [&](Bytes& f) { put(f, map + 36, 0, 2); }, mapReadErr},
        {"resource data offset past the data", [&](Bytes& f) { put(f, map + 43, 0xFFFFFF, 3); }, noErr},
        {"resource length past the data", [](Bytes& f) { put(f, 256, 75, 4); }, noErr},
        {"resource length field cut off", [&](Bytes& f) { put(f, map + 43, 72, 3); }, noErr},
    };
    for (const Damage& damage : cases) {
        // Each case starts from a fresh copy, so damage does not add up.
        Bytes file = good;
        damage.apply(file);
        const ResourceFile::Parsed parsed = ResourceFile::parse(file);
        EXPECT_EQ(parsed.status, damage.openStatus) << damage.what;
        EXPECT_EQ(parsed.file.has_value(), damage.openStatus == noErr) << damage.what;
        if (parsed.file) {
            // The map is intact in these cases, so the resource is still counted although its data
            // cannot be loaded.
            EXPECT_EQ(parsed.file->count(kThng), 1) << damage.what;
            EXPECT_EQ(parsed.file->load(kThng, 1).status, eofErr) << damage.what;
        }
    }
}

// Tries each shorter length from 0 up. The map ends the file, so even one missing byte cuts into
// it.
TEST(ResourceFile, EveryTruncationIsRefused)
{
    const Bytes good = rsrc::writeResourceFile({{kThng, 128, Bytes(70, 1)}, {kStr, 1, Bytes(3, 2)}});
    for (std::size_t size = 0; size < good.size(); ++size) {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_NE(ResourceFile::parse(cut).status, noErr) << size;
    }
}

// Types whose reference lists share bytes would multiply a small map into billions of
// references; each list must have bytes of its own.
TEST(ResourceFile, SharedOrOverlappingReferenceListsAreRefused)
{
    const Bytes good = rsrc::writeResourceFile(
        {{kThng, 1, Bytes(70, 1)}, {kThng, 2, Bytes(70, 2)}, {kStr, 1, Bytes(3, 2)}});
    const std::size_t map = get(good, 4);
    const std::size_t typeList = map + 28;
    // The type list starts with a 2-byte count, then 8 bytes per type with the reference list
    // offset in the last two. For the first type that is at 2 + 6 = 8.
    const std::uint32_t thngList = (std::uint32_t{good[typeList + 8]} << 8) | good[typeList + 9];
    // The unpatched file parses, so a refusal below is due to the moved list alone.
    ASSERT_EQ(ResourceFile::parse(good).status, noErr);
    // The first value makes both lists start together. The second puts the kStr list on the second
    // 12-byte thng reference, a partial overlap.
    for (const std::uint32_t strList : {thngList, thngList + 12}) {
        Bytes file = good;
        put(file, typeList + 2 + 8 + 6, strList, 2);
        EXPECT_EQ(ResourceFile::parse(file).status, mapReadErr) << strList;
    }
}

}  // namespace
