// SPDX-License-Identifier: MIT
// Every value a file may hold is read exactly and comes back unchanged from a save, or the
// file is refused; libplist, where it reads a value right, reads the same.
#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cmath>
#include <limits>
#include <memory>

#include "BinaryFixture.h"
#include "FileBytes.h"
#include "PlistFile.h"
#include "ScratchFolder.h"

using namespace plist;
using namespace plistfixture;

namespace {

// Checks a property list reader and writer through a table of small files, XML text or hand-built
// binary, paired with the value expected under the key "v". For a row with a value, data goes from
// bytes to a scratch file, to a parsed dictionary, to a saved XML file, and once more through
// both, so that reading and writing check each other. A row without a value must be refused as
// malformed. Some rows are also put to libplist, whose answer is turned into the same value type
// for comparison. The later tests work in memory and cover expansion of shared objects, integer
// limits and replaced values.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<plist version=\"1.0\">\n";

// Copies the characters byte for byte, with no terminator and no escaping, so a row can hold
// broken XML, raw control bytes or UTF-8 exactly as typed.
Data xmlFile(const std::string& text)
{
    return Data(text.begin(), text.end());
}

// A top dictionary {"v": value}.
Data xmlWithValue(const std::string& value)
{
    // The header leaves the plist element open, so it is closed here. The value goes in as raw
    // markup, which lets a row put a comment before its element or give text that is not valid for
    // its type.
    return xmlFile(kHeader + "<dict>\n\t<key>v</key>\n\t" + value + "\n</dict>\n</plist>\n");
}

// Taking the 128-bit type lets one helper build small expected numbers such as 1 and those beyond
// a signed 64-bit integer, such as 2^64+5.
Value integer(Int128 number)
{
    return Value::integer128(number);
}

// The 1 is widened before the shift: shifting a plain int by 63 or 64 places would be undefined,
// and 2^64 needs a 65th bit.
constexpr Int128 kTwoTo63 = Int128(1) << 63;
constexpr Int128 kTwoTo64 = Int128(1) << 64;

// Every code point below U+0020, then one of each plane, and U+FFFD.
std::u16string everyControlAndPlane()
{
    // The result has 66 units: 32 controls, 2 single characters and 16 surrogate pairs. That is
    // past the 14 units a short string marker can count, so utf16Object uses its long form with a
    // separate two-byte count.
    std::u16string text;
    // Starts at zero on purpose. Appending unit by unit keeps the NUL, where a string literal
    // converted from a pointer would end at it.
    for (char16_t c = 0; c < 0x20; ++c)
        text += c;
    text += u"\u00E9\uFFFD";
    for (std::uint32_t plane = 1; plane <= 16; ++plane) {
        // Plane 1 gives U+11234. Less 0x10000 that is 0x1234, whose upper bits are 4 and lower ten
        // bits 0x234, so the pair is D804 DE34. Plane 16 gives DBC4 DE34, still within the high
        // surrogate range.
        const std::uint32_t point = plane << 16 | 0x1234;
        text += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
    return text;
}

// Builds the expected UTF-8 on its own, without calling the reader under test, so an error in the
// reader's conversion cannot hide in the expected value.
std::string utf8Of(const std::u16string& text)
{
    std::string out;
    // The index can move twice in one turn, since a surrogate pair uses up two units for one
    // character.
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t point = text[i];
        // The length is tested before the next unit is read, so a high surrogate at the very end
        // is not joined and falls to the three-byte form. The next unit is taken as the low half
        // without a check, so the text passed in must have its pairs in order.
        if (point >= 0xD800 && point <= 0xDBFF && i + 1 < text.size())
            point = 0x10000 + ((point - 0xD800) << 10) + (text[++i] - 0xDC00);
        // The one-byte form also covers NUL, which becomes a real zero byte in the string rather
        // than an end mark.
        if (point < 0x80) {
            out += static_cast<char>(point);
        } else if (point < 0x800) {
            // U+00E9 goes this way: its upper bits are 3 and its lower six 0x29, giving C3 A9.
            out += static_cast<char>(0xC0 | (point >> 6));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            // U+FFFD gives EF BF BD. A surrogate left alone would also come here and take three
            // bytes.
            out += static_cast<char>(0xE0 | (point >> 12));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            // U+11234 gives F0 91 88 B4: the point is cut into 3, 6, 6 and 6 bits, from the top
            // down.
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    return out;
}

// The same characters as XML character references.
std::string referencesOf(const std::u16string& text)
{
    // Works on UTF-16 units, not characters, so U+11234 becomes two references, &#xD804;&#xDE34;.
    // The row that uses this expects the same value as its binary twin, so the reader has to join
    // such pairs again.
    std::string out;
    for (char16_t unit : text) {
        char reference[16];
        // The longest reference, for a four-digit unit, is 8 characters and a terminator, well
        // inside the 16 bytes.
        std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(unit));
        out += reference;
    }
    return out;
}

// Makes a new array on each call and keeps the order given, which matters because expected values
// are compared with what the reader built from the file.
ArrayRef arrayOf(std::initializer_list<Value> items)
{
    auto array = Array::make();
    for (const auto& item : items)
        array->append(item);
    return array;
}

DictionaryRef dictionaryOf(const std::string& key, const Value& value)
{
    auto dictionary = Dictionary::make();
    dictionary->set(key, value);
    return dictionary;
}

// libplist's reading of "v", in our types, for the values it has a type for.
std::optional<Value> fromLibplist(plist_t node)
{
    // The node stays owned by libplist's tree, so each case copies what it needs into a value that
    // can outlive that tree.
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // The length is passed on, so the copy does not depend on a terminator.
        return Value::string(std::string(text, length));
    }
    case PLIST_UINT: {
        std::uint64_t number = 0;
        plist_get_uint_val(node, &number);
        // The 64 bits are reread as signed, so all ones becomes -1, as the 8-byte row needs. A
        // number from 2^63 up would turn negative here, and the rows for those do not set
        // libplistExact.
        return Value::integer(static_cast<std::int64_t>(number));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return Value::real(number);
    }
    case PLIST_DATE: {
        // Seconds from 2001 in 32 bits reach about 68 years either way. The 2020 date, 599627045,
        // fits; the one in 2070, 2177452800, is above 2147483647, so that row is not compared with
        // libplist.
        std::int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return Value::date(Date{seconds, microseconds});
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
        return Value::data(Data(bytes, bytes + length));
    }
    case PLIST_UID: {
        std::uint64_t id = 0;
        plist_get_uid_val(node, &id);
        return Value::uid(Uid{id});
    }
    case PLIST_ARRAY: {
        auto array = Array::make();
        for (std::uint32_t i = 0; i < plist_array_get_size(node); ++i) {
            // One item without a counterpart makes the whole array unset, so a shortened array is
            // never compared as if it were complete.
            auto item = fromLibplist(plist_array_get_item(node, i));
            if (!item)
                return std::nullopt;
            array->append(*item);
        }
        return Value(array);
    }
    // Dictionaries and booleans end here, among others. A row holding one must leave libplistExact
    // false, or checkRow stops at its assertion that libplist gave a value.
    default:
        return std::nullopt;
    }
}

std::optional<Value> libplistValue(const Data& file)
{
    // Must start as null: the call's own result is not looked at, and a root still null is how a
    // failed parse is noticed.
    plist_t root = nullptr;
    plist_from_memory(
        reinterpret_cast<const char*>(file.data()), static_cast<std::uint32_t>(file.size()), &root);
    if (root == nullptr)
        return std::nullopt;
    // Frees the whole tree on every way out. The item found below is part of that tree, so it is
    // not freed by itself and has to be converted before this owner goes out of scope.
    std::unique_ptr<void, decltype(&plist_free)> owner(root, &plist_free);
    plist_t value = plist_dict_get_item(root, "v");
    return value != nullptr ? fromLibplist(value) : std::nullopt;
}

// A file that cannot be read gives an empty string, so the search for the expected text in
// checkRow then fails instead of the test crashing.
std::string textOf(const std::string& path)
{
    const auto bytes = bundle::readFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// One case of the table, filled in by position. A row that sets the written form must therefore
// also spell out libplistExact before it, and a row that stops after the value gets no libplist
// comparison and no check of the written text.
struct Row {
    const char* what;
    Data file;
    std::optional<Value> value;  // unset: the file is refused
    bool libplistExact = false;  // libplist reads this value right
    const char* written = nullptr;  // how the saved file writes it, when that matters
};

// Read, saved, read again and saved again; an assertion ends only its own row.
void checkRow(const Row& row, const std::string& path)
{
    // The same path takes the given bytes and later both saves, so each row needs a path of its
    // own.
    ASSERT_TRUE(bundle::writeFileBytesAtomically(path, row.file));
    const ReadResult loaded = readDictionaryFile(path);
    if (!row.value) {
        // The reason is compared, not just the failure, so a file that could not be read for some
        // other cause does not pass as refused.
        EXPECT_EQ(loaded.why(), ReadFailure::Malformed);
        return;
    }
    ASSERT_TRUE(loaded.has_value());
    // Points into the loaded dictionary, which has to stay alive and unchanged while the value is
    // compared.
    const Value* value = (*loaded)->find("v");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(*value == *row.value);
    if (row.libplistExact) {
        // libplist gets the row's original bytes, not a saved file, so both readers answer for the
        // same input.
        const auto theirs = libplistValue(row.file);
        ASSERT_TRUE(theirs.has_value());
        EXPECT_TRUE(*theirs == *value);
    }

    // Replaces the input file. From here on the path holds XML, even for a row that began as
    // binary, so the second read goes through the XML reader.
    ASSERT_TRUE(writeXmlFile(**loaded, path));
    const std::string saved = textOf(path);
    if (row.written != nullptr) {
        EXPECT_NE(saved.find(row.written), std::string::npos) << saved;
    }
    const ReadResult reloaded = readDictionaryFile(path);
    ASSERT_TRUE(reloaded.has_value()) << saved;
    // Compares whole dictionaries, so a changed key or an extra entry fails as well as a changed
    // value.
    EXPECT_TRUE(**reloaded == **loaded) << saved;
    ASSERT_TRUE(writeXmlFile(**reloaded, path));
    // The second save must match the first byte for byte. A writer that kept 010 once but wrote 10
    // after a reload would be caught here, even if the two numbers compare equal.
    EXPECT_EQ(textOf(path), saved);
}

}  // namespace

TEST(PlistFidelity, EachValueSurvivesASaveOrTheFileIsRefused)
{
    // Shared by a binary row and an XML row with the same expected string, so both formats must
    // lead to the same characters.
    const std::u16string wide = everyControlAndPlane();
    // The expected members of the binary set row, in the order its references 3 and 4 name them:
    // the integer 1, then "x".
    auto members = arrayOf({integer(1), Value::string("x")});
    // In rows built by binaryWithValue the top dictionary is object 0 and its key object 1, so the
    // value is object 2 and its members start at 3. Dates count seconds from the start of 2001:
    // 2020-01-02T03:04:05Z is 6940 days, or 599616000, plus 11045, which makes 599627045, and -0.5
    // falls in the last second of 2000.
    const Row rows[] = {
        // Dates the host may write, far from now, and with a fraction of a second.
        {"XML date in 4001", xmlWithValue("<date>4001-01-01T00:00:00Z</date>"),
            Value::dateSince2001(63113904000.0)},
        {"XML date in 2070", xmlWithValue("<date>2070-01-01T00:00:00Z</date>"),
            Value::dateSince2001(2177452800.0)},
        {"XML date in 1900", xmlWithValue("<date>1900-01-01T00:00:00Z</date>"),
            Value::dateSince2001(-3187296000.0)},
        {"XML date in 2020", xmlWithValue("<date>2020-01-02T03:04:05Z</date>"),
            Value::dateSince2001(599627045.0), true},
        {"binary date in 4001", binaryWithValue({dateObject(63113904000.0)}),
            Value::dateSince2001(63113904000.0), false, "<date>4001-01-01T00:00:00Z</date>"},
        {"binary date in 1900", binaryWithValue({dateObject(-3187296000.0)}),
            Value::dateSince2001(-3187296000.0)},
        {"binary date with half a second", binaryWithValue({dateObject(-0.5)}), Value::dateSince2001(-0.5),
            false, "<date>2000-12-31T23:59:59.5Z</date>"},
        {"binary date with a fraction no decimal gives exactly", binaryWithValue({dateObject(599627045.1)}),
            Value::dateSince2001(599627045.1)},
        // Integers over the whole range, XML and binary.
        {"XML 2^64-1", xmlWithValue("<integer>18446744073709551615</integer>"), integer(kTwoTo64 - 1)},
        {"XML 2^63", xmlWithValue("<integer>9223372036854775808</integer>"), integer(kTwoTo63)},
        {"XML 2^63-1", xmlWithValue("<integer>9223372036854775807</integer>"), integer(kTwoTo63 - 1), true},
        {"XML -2^63", xmlWithValue("<integer>-9223372036854775808</integer>"), integer(-kTwoTo63), true},
        {"XML -2^63-1", xmlWithValue("<integer>-9223372036854775809</integer>"), integer(-kTwoTo63 - 1)},
        {"XML with a leading zero, kept as written", xmlWithValue("<integer>010</integer>"), integer(10),
            false, "<integer>010</integer>"},
        {"XML real kept as written", xmlWithValue("<real>1.50</real>"), Value::real(1.5), true,
            "<real>1.50</real>"},
        {"binary 8-byte -1", binaryWithValue({bigEndianObject(0x13, ~0ull, 8)}), integer(-1), true},
        {"binary 16-byte 2^64-1",
            binaryWithValue({{0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}),
            integer(kTwoTo64 - 1)},
        {"binary 16-byte 2^64+5", binaryWithValue({{0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5}}),
            integer(kTwoTo64 + 5), false, "<integer>18446744073709551621</integer>"},
        {"binary float", binaryWithValue({bigEndianObject(0x22, 0x3DCCCCCD, 4)}), Value::real(0.1f), true},
        // Strings with characters XML cannot hold as they are.
        {"binary ASCII string with NUL", binaryWithValue({{0x53, 'a', 0, 'b'}}),
            Value::string(std::string("a\0b", 3)), false, "<string>a&#x0;b</string>"},
        {"binary lone surrogate", binaryWithValue({utf16Object(u"a\xD800")}), Value::string("a\xED\xA0\x80"),
            false, "<string>a&#xD800;</string>"},
        {"binary controls and every plane", binaryWithValue({utf16Object(wide)}),
            Value::string(utf8Of(wide))},
        {"XML controls and every plane as references",
            xmlWithValue("<string>" + referencesOf(wide) + "</string>"), Value::string(utf8Of(wide))},
        {"binary carriage return", binaryWithValue({{0x53, 'a', '\r', '\n'}}), Value::string("a\r\n"), true,
            "<string>a&#xD;\n</string>"},
        {"XML markup and a surrogate pair as references",
            xmlWithValue("<string>&lt;&amp;&gt;&quot;&apos;&#xD83D;&#xDE00;</string>"),
            Value::string("<&>\"'\xF0\x9F\x98\x80")},
        {"binary noncharacters", binaryWithValue({utf16Object(u"\uFFFE\uFFFF")}),
            Value::string("\uFFFE\uFFFF"), false, "<string>&#xFFFE;&#xFFFF;</string>"},
        // The top of plane 16, where the reader's stand-ins live, beside characters that need them.
        {"XML plane-16 character beside a written control character",
            xmlWithValue("<string>\U0010FFFD&#x1;</string>"), Value::string("\U0010FFFD\x01"), false,
            "<string>\U0010FFFD&#x1;</string>"},
        {"XML stand-in range as characters and references beside a zero",
            xmlWithValue("<string>\U0010F700\U0010F780\U0010FFFF&#x10F700;&#x0;&#xDBFD;&#xDF00;</string>"),
            Value::string(std::string("\U0010F700\U0010F780\U0010FFFF\U0010F700\0\U0010F700", 21))},
        {"binary U+10F700 in one string, U+0001 in another",
            binaryWithValue({{0xA2, 3, 4}, utf16Object(u"\xDBFD\xDF00"), {0x51, 0x01}}),
            Value(arrayOf({Value::string("\U0010F700"), Value::string("\x01")}))},
        {"XML lone surrogates apart", xmlWithValue("<string>&#xD800;x&#xDC00;</string>"),
            Value::string("\xED\xA0\x80x\xED\xB0\x80")},
        {"XML lone surrogate before text like a reference", xmlWithValue("<string>&#xD800;x#xDC00;</string>"),
            Value::string("\xED\xA0\x80x#xDC00;")},
        {"XML lone high and low surrogates next to each other, which would be written as a pair",
            xmlWithValue("<string>&#xD800;<![CDATA[]]>&#xDC00;</string>"), std::nullopt},
        // A CDATA section's text is taken as it stands, references and all.
        {"CDATA holding a reference to zero", xmlWithValue("<string><![CDATA[&#x0;]]></string>"),
            Value::string("&#x0;"), true, "<string>&amp;#x0;</string>"},
        {"CDATA holding a reference, then a reference to zero",
            xmlWithValue("<string><![CDATA[&#x1;]]>&#x0;</string>"), Value::string(std::string("&#x1;\0", 6)),
            false, "<string>&amp;#x1;&#x0;</string>"},
        {"CDATA holding U+10F700, then a reference to U+0001",
            xmlWithValue("<string><![CDATA[<\U0010F700>]]>&#x1;</string>"),
            Value::string("<\U0010F700>\x01")},
        {"CDATA key holding a reference, its value a reference to zero",
            xmlWithValue("<dict><key><![CDATA[AU&#x0;]]></key><string>&#x0;</string></dict>"),
            Value(dictionaryOf("AU&#x0;", Value::string(std::string(1, '\0'))))},
        {"CDATA opened inside a comment, then a real one",
            xmlWithValue("<!-- <![CDATA[ --><string><![CDATA[&#x0;]]>&#x1;</string>"),
            Value::string("&#x0;\x01")},
        {"CDATA opened in the document type, closed in a comment",
            xmlFile("<?xml version=\"1.0\"?><!DOCTYPE plist SYSTEM \"<![CDATA[\"><plist><dict><key>v</key>"
                    "<array><string>&#x10F700;</string><!-- ]]> "
                    "--><string>&#x0;</string></array></dict></plist>"),
            std::nullopt},
        {"XML plane-16 character alone", xmlWithValue("<string>\U0010FFFD</string>"),
            Value::string("\U0010FFFD"), true},
        {"XML white space only", xmlWithValue("<string> \t </string>"), Value::string(" \t "), true},
        // Types libplist turns into others or cannot read.
        {"binary set", binaryWithValue({{0xC2, 3, 4}, {0x10, 1}, {0x51, 'x'}}), Value::set(members), false,
            "<set>"},
        {"binary uid of 5 bytes", binaryWithValue({{0x84, 1, 2, 3, 4, 5}}), Value::uid(Uid{0x0102030405})},
        {"binary uid of 16 bytes", binaryWithValue({{0x8F, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 9}}),
            Value::uid(Uid{9, 7})},
        {"XML data", xmlWithValue("<data>\n\tAAEC\n\t/w==\n\t</data>"), Value::data({0, 1, 2, 0xFF}), true},

        // Texts that are not values of their type.
        {"integer 12abc", xmlWithValue("<integer>12abc</integer>"), std::nullopt},
        {"integer 0x10", xmlWithValue("<integer>0x10</integer>"), std::nullopt},
        {"integer abc", xmlWithValue("<integer>abc</integer>"), std::nullopt},
        {"integer empty", xmlWithValue("<integer></integer>"), std::nullopt},
        {"integer with spaces", xmlWithValue("<integer> 5</integer>"), std::nullopt},
        {"integer beyond 128 bits", xmlWithValue("<integer>" + std::string(40, '9') + "</integer>"),
            std::nullopt},
        {"real 1.2.3", xmlWithValue("<real>1.2.3</real>"), std::nullopt},
        {"real beyond a double", xmlWithValue("<real>1e400</real>"), std::nullopt},
        {"base64 with a bad character", xmlWithValue("<data>AA*C</data>"), std::nullopt},
        {"base64 cut short", xmlWithValue("<data>QQ</data>"), std::nullopt},
        {"base64 with text after the padding", xmlWithValue("<data>QQ==QQ==</data>"), std::nullopt},
        {"date with an offset", xmlWithValue("<date>2020-01-02T03:04:05+02:00</date>"), std::nullopt},
        {"date on 30 February", xmlWithValue("<date>2021-02-30T00:00:00Z</date>"), std::nullopt},
        {"date without a zone", xmlWithValue("<date>2020-01-02T03:04:05</date>"), std::nullopt},
        {"true with text", xmlWithValue("<true>yes</true>"), std::nullopt},
        {"unknown element", xmlWithValue("<null/>"), std::nullopt},
        {"element inside a string", xmlWithValue("<string>a<b/></string>"), std::nullopt},
        {"key given twice", xmlFile(kHeader + "<dict><key>v</key><true/><key>v</key><false/></dict></plist>"),
            std::nullopt},
        {"key without a value", xmlFile(kHeader + "<dict><key>v</key></dict></plist>"), std::nullopt},
        // Entities: only the five predefined ones and character references.
        {"entity defined in the document",
            xmlFile("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e \"expanded\">]><plist><dict>"
                    "<key>v</key><string>&e;</string></dict></plist>"),
            std::nullopt},
        {"external entity",
            xmlFile("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                    "<plist><dict><key>v</key><string>&e;</string></dict></plist>"),
            std::nullopt},
        {"raw control character", xmlWithValue("<string>a\x01</string>"), std::nullopt},
        {"character reference beyond Unicode", xmlWithValue("<string>&#x110000;</string>"), std::nullopt},
        // Binary objects with no written form, and expansion without end.
        {"binary null", binaryWithValue({{0x00}}), std::nullopt},
        {"binary ASCII string with a byte above 127", binaryWithValue({{0x51, 0xE9}}), std::nullopt},
        {"binary key given twice", binaryPlist({{0xD2, 1, 1, 2, 2}, {0x51, 'v'}, {0x09}}), std::nullopt},
        {"binary reference to no object", binaryPlist({{0xD1, 1, 9}, {0x51, 'v'}}), std::nullopt},
        {"binary count beyond the file",
            binaryWithValue({{0xAF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), std::nullopt},
        {"binary data longer than the file", binaryWithValue({{0x4F, 0x12, 0x7F, 0xFF, 0xFF, 0xFF}}),
            std::nullopt},
        {"binary integer of 32 bytes", binaryWithValue({{0x15, 1}}), std::nullopt},
        {"binary offset table beyond the file",
            [] {
                // This file is 52 bytes: 8 of header, 6 of objects, 6 of offsets and 32 of
                // trailer. Its table offset is 14, so changing the last byte to 0xF0 moves the
                // table to 240, past the end, and leaves the rest valid.
                Data bytes = binaryWithValue({{0x09}});
                bytes[bytes.size() - 1] = 0xF0;  // the table's offset, last byte of the trailer
                return bytes;
            }(),
            std::nullopt},
    };

    const ScratchFolder dir;
    int index = 0;
    // Numbers the files, so no row reads what another one saved.
    for (const Row& row : rows) {
        // Adds the row's label to failures reported inside checkRow, whose own messages do not say
        // which case they belong to.
        SCOPED_TRACE(row.what);
        checkRow(row, dir.file("case" + std::to_string(index++) + ".plist"));
    }
}

TEST(PlistFidelity, SharedBinaryObjectsAreBoundedByTheirExpandedSize)
{
    // Forty arrays, each holding the next one twice: 2^40 strings once expanded, in 250 bytes.
    std::vector<Data> objects;
    constexpr int kLevels = 40;
    for (int level = 0; level < kLevels; ++level) {
        // The array made at a level becomes object 2 + level, so 3 + level is the one after it.
        // The last, level 39, refers to object 42, the string added after the loop.
        const auto next = static_cast<std::uint8_t>(3 + level);
        objects.push_back({0xA2, next, next});
    }
    objects.push_back({0x51, 'x'});
    const Data bomb = binaryWithValue(objects);
    // The file comes to 253 bytes: 8 of header, 127 of objects, 86 of offsets for 43 objects, and
    // 32 of trailer. The bound shows that neither file size nor object count gives the expansion
    // away.
    ASSERT_LT(bomb.size(), 260u);
    // The reader has to give up while it counts the expanded size; one that first built every copy
    // would not get this far in usable time or memory.
    EXPECT_EQ(parseDictionary(bomb).why(), ReadFailure::Malformed);

    // Sharing itself is fine: a key and a string used by many entries, as writers store them.
    std::vector<Data> entries{{0xAF, 0x10, 100}};
    // The array is object 2, so its hundred references run from 3 to 102, all within the one byte
    // a reference has here.
    for (int i = 0; i < 100; ++i)
        entries.front().push_back(static_cast<std::uint8_t>(3 + i));
    // Each entry uses object 1, the top dictionary's own key "v", and object 103, the string added
    // last. Both are thus named a hundred times, which the size bound has to allow.
    for (int i = 0; i < 100; ++i)
        entries.push_back({0xD1, 1, 103});
    entries.push_back({0x55, 'v', 'a', 'l', 'u', 'e'});
    const ReadResult shared = parseDictionary(binaryWithValue(entries));
    ASSERT_TRUE(shared.has_value());
    const auto table = (*shared)->find("v")->asArray();
    // Stops the test on a wrong size, so the two entries used below are known to exist.
    ASSERT_EQ(table->size(), 100u);
    // Each entry is its own dictionary: changing one leaves the others.
    table->at(0).asDictionary()->set("v", Value::boolean(true));
    EXPECT_EQ(*table->at(1).asDictionary()->find("v")->asString(), "value");
}

TEST(PlistFidelity, WrittenIntegersCoverTheWholeRange)
{
    auto root = Dictionary::make();
    // Both ends of the signed range, the first number above it and the largest unsigned 64-bit
    // number. The order counts, since the last check picks the fourth by index.
    const Int128 limits[] = {-kTwoTo63, kTwoTo63 - 1, kTwoTo63, kTwoTo64 - 1};
    auto list = Array::make();
    for (Int128 number : limits)
        list->append(integer(number));
    root->set("limits", Value(list));
    const auto bytes = serializeXml(*root);
    ASSERT_TRUE(bytes.has_value());
    const std::string text(bytes->begin(), bytes->end());
    // The search includes both tags, because the bare digits of 2^63 also occur within -2^63 and
    // would be found even if the positive number were missing.
    for (const char* written :
        {"-9223372036854775808", "9223372036854775807", "9223372036854775808", "18446744073709551615"})
        EXPECT_NE(text.find(std::string("<integer>") + written + "</integer>"), std::string::npos) << written;
    const ReadResult back = parseDictionary(*bytes);
    ASSERT_TRUE(back.has_value());
    // Equality of the whole tree also checks the order and count of the numbers, which the text
    // searches above do not.
    EXPECT_TRUE(**back == *root);
    // Beyond 64 bits the narrow accessor gives nothing rather than a wrong number.
    EXPECT_FALSE((*back)->find("limits")->asArray()->at(3).asInteger());
}

TEST(PlistFidelity, AValueSetByTheUtilityIsWrittenAfreshNotFromTheTextItReplaced)
{
    // Starts from 010 because the reader keeps that spelling for saving, so text left over from
    // the old value would show up in the output.
    const ReadResult read = parseDictionary(xmlWithValue("<integer>010</integer>"));
    ASSERT_TRUE(read.has_value());
    (*read)->set("v", Value::integer(10));
    const auto bytes = serializeXml(**read);
    ASSERT_TRUE(bytes.has_value());
    // The opening tag is part of the search, so a leftover <integer>010</integer> does not match,
    // although it ends in the same digits.
    EXPECT_NE(std::string(bytes->begin(), bytes->end()).find("<integer>10</integer>"), std::string::npos);
}
