// SPDX-License-Identifier: MIT
// The check that the written bytes mean the tree, made as they are tokenised instead of through
// a second tree: it accepts the writer's bytes for the tree they were written from, and refuses
// them for a tree that differs anywhere, in any value kind, in order or in shape. The bytes the
// writer hands on while it writes are the file's.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PlistFile.h"
#include "TreeMatcher.h"

using namespace plist;

namespace {

// One entry of every value kind, as a tree read from a file holds them.
DictionaryRef everyKind()
{
    // The values are picked to strain the comparison. The integer 007 has leading zeros, "big" is
    // 2^127 - 1 and so needs more than 64 bits, and the nested dictionary whose only key is CF$UID
    // reads as the uid 4.
    const std::string text
        = "<plist><dict>"
          "<key>s</key><string>a &amp; b</string><key>i</key><integer>007</integer>"
          "<key>big</key><integer>170141183460469231731687303715884105727</integer>"
          "<key>r</key><real>0.5</real><key>d</key><date>2026-01-04T19:00:00Z</date>"
          "<key>b</key><data>AAEC</data><key>t</key><true/><key>f</key><false/>"
          "<key>a</key><array><integer>1</integer><dict><key>CF$UID</key><integer>4</integer>"
          "</dict></array><key>set</key><set><string>m</string></set>"
          "<key>n</key><dict><key>x</key><string/></dict>"
          "</dict></plist>";
    const ReadResult read = parseDictionary(Data(text.begin(), text.end()));
    EXPECT_TRUE(read);
    return *read;
}

}  // namespace

TEST(PlistWriteCheck, AcceptsTheWrittenTreeAndRefusesEveryChangeOfIt)
{
    const DictionaryRef tree = everyKind();
    const auto bytes = serializeXml(*tree);
    // An assertion, since the bytes are dereferenced from here to the end of the test.
    ASSERT_TRUE(bytes);
    // The unchanged tree has to pass first. Without this, a matcher that refused everything would
    // satisfy the whole loop below.
    EXPECT_TRUE(detail::readsBackAs(*bytes, *tree));

    using Change = std::function<void(Dictionary&)>;
    // Each change makes one difference, so a refusal can come only from the kind of difference its
    // name gives.
    const std::pair<const char*, Change> changes[] = {
        {"a string", [](Dictionary& d) { d.set("s", Value::string("a & c")); }},
        {"an integer", [](Dictionary& d) { d.set("i", Value::integer(8)); }},
        {"a 128-bit integer", [](Dictionary& d) { d.set("big", Value::integer(1)); }},
        {"a real", [](Dictionary& d) { d.set("r", Value::real(0.25)); }},
        {"a date", [](Dictionary& d) { d.set("d", Value::dateSince2001(1.0)); }},
        {"data",
            [](Dictionary& d) {
                // AAEC decodes to the bytes 0, 1, 2. Only the last one differs here and the length
                // stays 3, so comparing lengths would not be enough.
                d.set("b", Value::data({0, 1, 3}));
            }},
        {"a boolean", [](Dictionary& d) { d.set("t", Value::boolean(false)); }},
        {"a type", [](Dictionary& d) { d.set("f", Value::integer(0)); }},
        {"a uid",
            [](Dictionary& d) {
                d.find("a")->asArray()->replaceAll({Value::integer(1), Value::uid(Uid{5, 0})});
            }},
        {"a uid become its dictionary form",
            [](Dictionary& d) {
                // This dictionary would be written with the same markup as the uid 4, yet the
                // bytes read back as a uid, so the matcher must tell the two kinds apart.
                auto form = Dictionary::make();
                form->set("CF$UID", Value::integer(4));
                d.find("a")->asArray()->replaceAll({Value::integer(1), Value(form)});
            }},
        {"an item more", [](Dictionary& d) { d.find("a")->asArray()->append(Value::integer(2)); }},
        {"a set become an array",
            [](Dictionary& d) {
                // The single item "m" is kept, which leaves the container's kind as the only
                // difference.
                auto items = Array::make();
                items->append(Value::string("m"));
                d.set("set", Value(items));
            }},
        {"a nested key",
            [](Dictionary& d) {
                d.find("n")->asDictionary()->remove("x");
                d.find("n")->asDictionary()->set("y", Value::string(""));
            }},
        {"an entry more", [](Dictionary& d) { d.set("z", Value::boolean(true)); }},
        {"an entry less", [](Dictionary& d) { d.remove("s"); }},
        {"the order of keys",
            [](Dictionary& d) {
                // The value is copied out before its entry is removed. Setting it again puts "s"
                // last instead of first, with the same keys and values.
                const Value first = *d.find("s");
                d.remove("s");
                d.set("s", first);
            }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // A fresh tree for each change keeps the changes from adding up, while the bytes stay
        // those of the unchanged tree.
        const DictionaryRef other = everyKind();
        change(*other);
        EXPECT_FALSE(detail::readsBackAs(*bytes, *other));
    }
}

TEST(PlistWriteCheck, WhatTheWriterHandsOnIsTheFile)
{
    auto tree = Dictionary::make();
    auto items = Array::make();
    // Each item takes at least 23 bytes with its tags, so the file passes 460,000 bytes, enough
    // for the writer to hand it on in several pieces.
    for (int i = 0; i < 20000; ++i)
        items->append(Value::string("item " + std::to_string(i)));
    tree->set("items", Value(items));
    Data handedOn;
    int pieces = 0;
    const auto bytes = serializeXmlFile(
        *tree, bundle::kDefaultMaxFileSize, [&](const std::uint8_t* at, std::size_t count) {
            // Pieces are appended as they arrive, so the comparison below also fails on one that
            // is missing, repeated or out of order.
            handedOn.insert(handedOn.end(), at, at + count);
            ++pieces;
        });
    ASSERT_TRUE(bytes);
    EXPECT_EQ(handedOn, *bytes);
    EXPECT_GT(pieces, 1);
}
