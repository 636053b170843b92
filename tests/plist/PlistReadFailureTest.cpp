// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "BinaryFixture.h"
#include "FileBytes.h"
#include "PlistFile.h"
#include "ScratchFolder.h"

using namespace plist;

namespace {

// The text stops after the opening plist tag, so each document built on it adds its own body and
// closing tag.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<plist version=\"1.0\">\n";
// Uses kHeader while it is being initialised, so it has to stay below it: globals in one source
// file are built in the order of their definitions.
const std::string kSmall = kHeader + "<dict>\n\t<key>AudioUnitTable</key>\n\t<array/>\n</dict>\n</plist>\n";

Data bytesOf(const std::string& text)
{
    return Data(text.begin(), text.end());
}

// A top dictionary holding a chain of arrays: `levels` containers in all.
std::string deepXml(int levels)
{
    std::string text = kHeader + "<dict><key>k</key>";
    // Starts at 1 because the dictionary is already the first container: three levels give two
    // arrays. The closing loop must run the same number of times.
    for (int i = 1; i < levels; ++i)
        text += "<array>";
    for (int i = 1; i < levels; ++i)
        text += "</array>";
    return text + "</dict></plist>";
}

// Writes the highest byte first: a width of 4 shifts by 24, 16, 8 and 0, and the cast keeps the
// low byte of each result. The shift must be signed, since the loop ends when it drops below zero.
void putBigEndian(Data& out, std::uint64_t value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The high half of the first byte is the type, ASCII text, and the low half the length, 1.
const Data kPlainKey{0x51, 'k'};

// The binary form of deepXml(levels), written by hand since libplist's writer cannot go deep;
// when selfReference is set the top dictionary's value is the dictionary itself. keyObject is
// the encoded key.
Data deepBinary(int levels, bool selfReference = false, const Data& keyObject = kPlainKey)
{
    // Objects: 0 the top dictionary, 1 its key "k", 2.. the arrays, each holding the next.
    const std::uint64_t count = 2 + static_cast<std::uint64_t>(levels - 1);
    Data out = bytesOf("bplist00");
    // Holds the start of each object in the order of object numbers. The offset table is written
    // from it, so an object must record its position before its first byte goes out.
    std::vector<std::uint64_t> offsets;
    offsets.push_back(out.size());
    // A dictionary with one pair: the marker is followed by one key reference and one value
    // reference, each four bytes wide to match the reference size in the trailer.
    out.push_back(0xD1);
    putBigEndian(out, 1, 4);
    // Object 0 is the dictionary itself and object 2 the first array. With a single level there is
    // no array, so the value refers to the key string, object 1.
    putBigEndian(out, selfReference ? 0 : (levels > 1 ? 2 : 1), 4);
    offsets.push_back(out.size());
    out.insert(out.end(), keyObject.begin(), keyObject.end());
    // Each array but the last holds one reference to the next object, and the last is empty. For
    // three levels the count is 4: object 2 refers to object 3, and object 3 ends the chain.
    for (std::uint64_t object = 2; object < count; ++object) {
        offsets.push_back(out.size());
        if (object + 1 < count) {
            out.push_back(0xA1);
            putBigEndian(out, object + 1, 4);
        } else {
            out.push_back(0xA0);
        }
    }
    const std::uint64_t table = out.size();
    for (auto offset : offsets)
        putBigEndian(out, offset, 4);
    // Start of the 32-byte trailer: six zero bytes, the offset size, the reference size, then the
    // object count, the top object's number and the position of the offset table, eight bytes
    // each.
    out.insert(out.end(), 6, 0);
    out.push_back(4);
    out.push_back(4);
    putBigEndian(out, count, 8);
    putBigEndian(out, 0, 8);
    putBigEndian(out, table, 8);
    return out;
}

Data binaryFromLibplist()
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "name", plist_new_string("binary"));
    plist_dict_set_item(root, "id", plist_new_uid(9));
    // The cast gives 18446744073709551609, the unsigned 64-bit pattern of -7.
    // BinaryFileLoadsEveryValue expects it back as the signed number.
    plist_dict_set_item(root, "n", plist_new_uint(static_cast<std::uint64_t>(-7)));
    char* raw = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &raw, &length);
    // The bytes are copied because the buffer belongs to libplist and is freed on the next line.
    Data bytes(raw, raw + length);
    plist_to_bin_free(raw);
    // The dictionary took ownership of the nodes set into it, so freeing the root frees them too.
    plist_free(root);
    return bytes;
}

Data withByteOrderMark(const std::string& text)
{
    return bytesOf("\xEF\xBB\xBF" + text);
}

struct Row {
    const char* what;
    std::function<Data()> contents;  // unset: no file is written
    std::optional<ReadFailure> failure;  // unset: the file loads
    // Set for a file that loses its permissions after it is written. The failure then applies to
    // reading the file only; the same bytes must still parse from memory.
    bool unreadable = false;
};

}  // namespace

TEST(PlistReadFailure, EachFileGivesTheRightResult)
{
    // The last 20 characters are the two closing tags, their newlines and the end of the empty
    // array's tag, so the text breaks off inside that tag, right after its name.
    const std::string truncated = kSmall.substr(0, kSmall.size() - 20);
    // The contents are functions called inside the loop below, so the very deep documents are
    // built one at a time and released after their row.
    const Row rows[] = {
        {"missing", nullptr, ReadFailure::Absent},
        {"unreadable", [] { return bytesOf(kSmall); }, ReadFailure::Unreadable, true},
        {"empty", [] { return Data{}; }, ReadFailure::Malformed},
        {"garbage", [] { return bytesOf("this is not a property list \x01\xff"); }, ReadFailure::Malformed},
        {"truncated XML", [&] { return bytesOf(truncated); }, ReadFailure::Malformed},
        {"byte-order mark only",
            [] {
                return Data{0xEF, 0xBB, 0xBF};
            },
            ReadFailure::Malformed},
        {"top-level array", [] { return bytesOf(kHeader + "<array><dict/></array></plist>"); },
            ReadFailure::NotADictionary},
        {"top-level string", [] { return bytesOf(kHeader + "<string>x</string></plist>"); },
            ReadFailure::NotADictionary},
        {"truncated binary",
            [] {
                auto b = binaryFromLibplist();
                // Half the file is missing, and with it the trailer at the end that tells a reader
                // where the offset table is.
                b.resize(b.size() / 2);
                return b;
            },
            ReadFailure::Malformed},
        {"binary that contains itself", [] { return deepBinary(2, true); }, ReadFailure::Malformed},
        // Keys keep a zero character like any string (libplist aborts on the UTF-16 one and
        // cuts the ASCII one short).
        {"binary UTF-16 key with a zero character",
            [] {
                // 0x62 announces two UTF-16 units: the letter k and a zero.
                return deepBinary(2, false, {0x62, 0, 'k', 0, 0});
            },
            std::nullopt},
        {"binary ASCII key with a zero character",
            [] {
                return deepBinary(2, false, {0x52, 'k', 0});
            },
            std::nullopt},
        // A UTF-16 length counts units of two bytes: 12 units do not fit in the 12 bytes before
        // the offset table, which would otherwise be read as text with the trailer.
        {"binary UTF-16 string of 12 units with 12 bytes left",
            [] {
                return plistfixture::binaryWithValue(
                    {{0x6C, 0, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f'}});
            },
            ReadFailure::Malformed},
        {"binary UTF-16 string of 6 units in its 12 bytes",
            [] {
                return plistfixture::binaryWithValue(
                    {{0x66, 0, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f'}});
            },
            std::nullopt},
        {"binary key that is a number",
            [] {
                // 0x10 introduces a one-byte integer, here 7. A dictionary key has to be a string,
                // so the whole file is rejected.
                return deepBinary(2, false, {0x10, 7});
            },
            ReadFailure::Malformed},
        {"binary UTF-16 key",
            [] {
                // One UTF-16 unit, U+00E9, which is outside ASCII and has to be converted for the
                // key.
                return deepBinary(2, false, {0x61, 0x00, 0xE9});
            },
            std::nullopt},
        {"XML one level too deep", [] { return bytesOf(deepXml(kMaxNesting + 1)); }, ReadFailure::Malformed},
        {"binary one level too deep", [] { return deepBinary(kMaxNesting + 1); }, ReadFailure::Malformed},
        // Depths at which libplist itself would run out of stack.
        {"XML a million levels deep", [] { return bytesOf(deepXml(1'000'000)); }, ReadFailure::Malformed},
        {"binary 100000 levels deep", [] { return deepBinary(100'000); }, ReadFailure::Malformed},
        {"valid XML", [] { return bytesOf(kSmall); }, std::nullopt},
        {"valid XML after a byte-order mark", [] { return withByteOrderMark(kSmall); }, std::nullopt},
        {"valid binary", [] { return binaryFromLibplist(); }, std::nullopt},
        {"XML at the nesting limit", [] { return bytesOf(deepXml(kMaxNesting)); }, std::nullopt},
        {"binary at the nesting limit", [] { return deepBinary(kMaxNesting); }, std::nullopt},
        {"tag-like text in comments and data",
            [] {
                // The real nesting is one dictionary. A depth check that counted tags without
                // skipping comments and CDATA would see four more containers that are never
                // closed.
                return bytesOf(kHeader
                    + "<!-- <array><array> "
                      "--><dict><key>k</key><string><![CDATA[<dict><dict>]]></string></dict></plist>");
            },
            std::nullopt},
    };

    const ScratchFolder dir;
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.unreadable && geteuid() == 0)
            continue;  // root reads through chmod 000
        const auto path = dir.file("case" + std::to_string(index++) + ".plist");
        // Without contents no file is written, so the read below meets a path that does not exist,
        // and there are no bytes to parse.
        if (row.contents) {
            const Data bytes = row.contents();
            ASSERT_TRUE(bundle::writeFileBytesAtomically(path, bytes));
            if (row.unreadable) {
                // Permissions are removed only after the write, and the read further down then has
                // to fail on opening the file, not on its contents.
                ASSERT_EQ(chmod(path.c_str(), 0), 0);
            }

            const ReadResult parsed = parseDictionary(bytes);
            // An empty optional from why() means success. File permissions do not matter to a
            // parse from memory, so the unreadable row expects success here.
            EXPECT_EQ(parsed.why(), row.unreadable ? std::nullopt : row.failure);
            EXPECT_TRUE(!parsed || *parsed != nullptr) << "a value is never a null dictionary";
        }
        const ReadResult read = readDictionaryFile(path);
        EXPECT_EQ(read.why(), row.failure);
        EXPECT_TRUE(!read || *read != nullptr) << "a value is never a null dictionary";
    }
}

TEST(PlistReadFailure, BinaryFileLoadsEveryValue)
{
    // The table above checks only that this file loads; here its values and their types are
    // compared.
    const ReadResult read = parseDictionary(binaryFromLibplist());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*(*read)->find("name")->asString(), "binary");
    EXPECT_EQ((*read)->find("id")->asUid(), Uid{9});
    EXPECT_EQ((*read)->find("n")->asInteger(), -7);
}
