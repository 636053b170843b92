// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "CacheEntry.h"
#include "CacheStore.h"
#include "FileBytes.h"
#include "PlistFile.h"
#include "ScratchFolder.h"

using namespace plist;

namespace {

std::string pathIn(const ScratchFolder& dir, const char* name)
{
    return dir.file(name);
}

Data everyByte()
{
    Data bytes;
    // The counter is an int because a std::uint8_t would wrap from 255 back to 0 and the loop
    // would never end.
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<std::uint8_t>(b));
    return bytes;
}

// Every type the host may write, at several levels, with the awkward values of each.
DictionaryRef richFixture()
{
    auto entry = Dictionary::make();
    // Twenty bytes: twelve letters, four zeros and four 0xFF, so both zero bytes and bytes above
    // 0x7F have to pass through the data encoding.
    entry->set(entry::kCompDesc,
        Value::data({'a', 'u', 'f', 'x', 'd', 'e', 'm', 'o', 'O', 'r', 'v', 'x', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
            0xFF}));
    // Two-, three- and four-byte UTF-8 characters stand next to the markup characters and both
    // kinds of quote, so escaping and multi-byte text are tested in one string.
    entry->set(entry::kAUName, Value::string("Ünïcødé 音 & <tag> \"q\" 'a' 😀"));
    // A reader that trims or collapses white space would lose the equality check here.
    entry->set(entry::kManuName, Value::string("  surrounded by spaces\t\n"));
    entry->set(entry::kDescription, Value::string(""));
    entry->set(entry::kCompatible, Value::integer(-3));
    entry->set(entry::kEnable, Value::boolean(false));
    entry->set(entry::kVers, Value::integer(0x010203));
    auto io = Array::make();
    auto channels = Dictionary::make();
    channels->set("in", Value::integer(2));
    channels->set("out", Value::integer(-1));
    io->append(Value(channels));
    entry->set(entry::kIOList, Value(io));
    entry->set(entry::kChildren, Value(Array::make()));
    // The key is not one of the entry constants, so keys without a named meaning have to survive
    // the trip too.
    entry->set("unknownEntryKey", Value::uid(Uid{42}));

    auto table = Array::make();
    table->append(Value(entry));

    auto root = Dictionary::make();
    root->set(cache::kAudioUnitTableKey, Value(table));
    root->set("intMin", Value::integer(std::numeric_limits<std::int64_t>::min()));
    root->set("minusOne", Value::integer(-1));
    root->set("zero", Value::integer(0));
    root->set("intMax", Value::integer(std::numeric_limits<std::int64_t>::max()));
    // Cut to 32 bits this value would become 1.
    root->set("beyond32Bits", Value::integer(0x1'0000'0001LL));
    auto reals = Array::make();
    // 0.1 and 1.0 / 3.0 have no exact binary form, so the written text needs enough digits to give
    // back the same double. 5.0 and 0.0 must return as reals, since an integer of the same value
    // does not compare equal.
    for (double r : {0.1, 1.0 / 3.0, -2.5, 1e-300, 1.7976931348623157e308, 5.0, 0.0})
        reals->append(Value::real(r));
    root->set("reals", Value(reals));
    root->set("yes", Value::boolean(true));
    root->set("date", Value::date(Date{599627045, 0}));
    root->set("dateBefore2001", Value::date(Date{-86400, 0}));
    // The largest unsigned 32-bit number; read through a signed 32-bit integer it would turn into
    // -1.
    root->set("uid", Value::uid(Uid{0xFFFFFFFFull}));
    root->set("noBytes", Value::data({}));
    root->set("everyByte", Value::data(everyByte()));
    root->set("emptyString", Value::string(""));
    root->set("emptyDictionary", Value(Dictionary::make()));
    root->set("emptyArray", Value(Array::make()));
    auto deep = Dictionary::make();
    auto cursor = deep;
    // Each inner dictionary is put into its parent while still empty and filled on the next pass,
    // so the chain relies on Value referring to the dictionary it is given. The result is 21
    // nested dictionaries, with the string in the innermost.
    for (int level = 0; level < 20; ++level) {
        auto inner = Dictionary::make();
        cursor->set("level", Value(inner));
        cursor = inner;
    }
    cursor->set("bottom", Value::string("reached"));
    root->set("deep", Value(deep));
    return root;
}

std::string fileText(const std::string& path)
{
    // A file that cannot be read gives the same empty string as an empty file, so callers assert
    // that the write succeeded before they compare texts.
    auto bytes = bundle::readFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

TEST(PlistFile, EveryTypeSurvivesSaveAndLoadAndResavesIdentically)
{
    const ScratchFolder dir;
    const auto first = pathIn(dir, "first.plist");
    const auto second = pathIn(dir, "second.plist");
    const auto fixture = richFixture();

    ASSERT_TRUE(writeXmlFile(*fixture, first));
    const ReadResult loaded = readDictionaryFile(first);
    ASSERT_TRUE(loaded.has_value()) << static_cast<int>(loaded.error());
    // The first star opens the result and the second the dictionary reference, so contents are
    // compared and not pointers. Dictionary equality ignores key order, which is why the order is
    // checked separately below.
    EXPECT_TRUE(**loaded == *fixture);

    // Order is kept, not only contents.
    ASSERT_EQ((*loaded)->size(), fixture->size());
    // The size assertion before the loop keeps the index inside both entry lists.
    for (std::size_t i = 0; i < fixture->size(); ++i)
        EXPECT_EQ((*loaded)->entries()[i].first, fixture->entries()[i].first);
    // In XML a uid is a dictionary with the single key CF$UID, so the reader has to recognise that
    // form and not hand back a plain dictionary.
    EXPECT_EQ((*loaded)->find("uid")->type(), Type::Uid);

    // The loaded tree is written, not the fixture, so a number or string whose text changed on
    // loading would show up as a difference between the files.
    ASSERT_TRUE(writeXmlFile(**loaded, second));
    EXPECT_EQ(fileText(first), fileText(second));
}

TEST(PlistFile, WritesTheHostLayoutWithSignedIntegers)
{
    const ScratchFolder dir;
    const auto path = pathIn(dir, "cache.plist");
    auto root = Dictionary::make();
    // Written as an unsigned 64-bit number, -2 would come out as 18446744073709551614.
    root->set(entry::kCompatible, Value::integer(-2));
    root->set("low", Value::integer(std::numeric_limits<std::int64_t>::min()));
    root->set(entry::kEnable, Value::boolean(true));
    ASSERT_TRUE(writeXmlFile(*root, path));
    // The whole text is compared, so indentation, key order and the final newline are all part of
    // what the writer must keep.
    EXPECT_EQ(fileText(path),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>Compatible</key>\n"
        "\t<integer>-2</integer>\n"
        "\t<key>low</key>\n"
        "\t<integer>-9223372036854775808</integer>\n"
        "\t<key>Enable</key>\n"
        "\t<true/>\n"
        "</dict>\n"
        "</plist>\n");
}

TEST(PlistFile, ManyKeysLoadInFileOrder)
{
    const ScratchFolder dir;
    const auto path = pathIn(dir, "wide.plist");
    auto root = Dictionary::make();
    constexpr int kKeys = 20000;
    // Keys are appended, not added to a literal: GCC 12 warns falsely (-Wrestrict) on "k" + text.
    const auto key = [](int i) { return std::string("k").append(std::to_string(i)); };
    // Keys go in from k20000 down to k1, so a reader that sorted them would put k1 first and fail
    // the check on the front entry.
    for (int i = kKeys; i > 0; --i)
        root->set(key(i), Value::integer(i));
    ASSERT_TRUE(writeXmlFile(*root, path));
    const ReadResult loaded = readDictionaryFile(path);
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ((*loaded)->size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ((*loaded)->entries().front().first, key(kKeys));
    // k7 is at index 20000 - 7 = 19993, so the lookup has to reach a key near the end.
    EXPECT_EQ((*loaded)->find("k7")->asInteger(), 7);
}

TEST(PlistFile, WriteIntoMissingFolderFailsAndCreatesNothing)
{
    const ScratchFolder dir;
    // Neither Library nor Caches exists, so the writer would have to create two levels to succeed;
    // the checks below look for each of them.
    const std::string missing = dir.file("Library/Caches");
    const auto path = missing + "/cache.plist";
    auto root = Dictionary::make();
    root->set("k", Value::integer(1));
    EXPECT_FALSE(writeXmlFile(*root, path));
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Library")));
}

TEST(PlistFile, WriteReplacesExistingFileAndLeavesNoTemporaryFile)
{
    const ScratchFolder dir;
    const auto path = pathIn(dir, "cache.plist");
    auto root = Dictionary::make();
    root->set("k", Value::integer(1));
    ASSERT_TRUE(writeXmlFile(*root, path));
    // Setting the same key again replaces its value, so the second file differs from the first
    // only in the number.
    root->set("k", Value::integer(2));
    ASSERT_TRUE(writeXmlFile(*root, path));
    EXPECT_EQ(readDictionaryFile(path).value()->find("k")->asInteger(), 2);
    // The whole folder is listed, because a leftover temporary file could have a name the test
    // does not know.
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(dir.path()))
        names.push_back(file.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"cache.plist"});
}

TEST(PlistFile, WriteRefusesNestingBeyondTheLimit)
{
    const ScratchFolder dir;
    const auto path = pathIn(dir, "deep.plist");
    auto root = Dictionary::make();
    auto cursor = root;
    // The root counts as the first container and the loop adds kMaxNesting more. With a limit of 3
    // it would run for levels 1, 2 and 3 and give four containers, one too many.
    for (int level = 1; level < kMaxNesting + 1; ++level) {
        auto inner = Dictionary::make();
        cursor->set("d", Value(inner));
        cursor = inner;
    }
    EXPECT_FALSE(writeXmlFile(*root, path));
    // The refusal must leave no partly written file at the target path.
    EXPECT_FALSE(std::filesystem::exists(path));
}
