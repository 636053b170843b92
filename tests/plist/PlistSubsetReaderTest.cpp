// SPDX-License-Identifier: MIT
// Our tokeniser for the form hosts write reads what expat reads, and leaves everything else to
// it: each document below is read both ways and must give the same dictionary (keys in the same
// order, numbers from the same texts) or the same failure.
#include <gtest/gtest.h>

#include <string>

#include "XmlReader.h"
#include "XmlWriter.h"

using namespace plist;

namespace {

// Ends after the opening plist tag, so rows whose top level is not a plain dictionary can add
// their own body and closing tag.
const std::string kProlog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";

// Closes both the dictionary and the plist element, so a row built with it gives only keys and
// values. Rows about the outer structure write out their own text.
std::string document(const std::string& dictionaryBody)
{
    return kProlog + "<dict>\n" + dictionaryBody + "</dict>\n</plist>\n";
}

// One document and the reader expected to take it. When ours is false the tokeniser must give
// nothing, which says nothing about validity: expat may then load the document or report a
// failure.
struct Case {
    const char* what;
    std::string text;
    bool ours;  // read by our tokeniser, not handed to expat
};

// The rows call document() during initialisation, so kProlog must stay defined above this table.
// Valid XML such as a comment, CDATA or a space inside a tag still belongs to expat, and so does a
// key given twice. A CF$UID of -1 is no valid uid, yet the tokeniser reads it and keeps the
// dictionary. A new row needs its last field chosen by what the tokeniser accepts, not by whether
// the document loads.
const Case kCases[] = {
    {"every value kind as hosts write them",
        document("\t<key>s</key>\n\t<string>a b\tc</string>\n\t<key>i</key>\n\t<integer>-12</integer>\n"
                 "\t<key>padded</key>\n\t<integer>007</integer>\n\t<key>r</key>\n\t<real>0.5e1</real>\n"
                 "\t<key>d</key>\n\t<date>2026-01-04T19:00:00Z</date>\n\t<key>b</key>\n\t<data>\n\tAAEC\n\t</"
                 "data>\n"
                 "\t<key>t</key>\n\t<true/>\n\t<key>f</key>\n\t<false/>\n\t<key>a</key>\n\t<array>\n"
                 "\t\t<dict>\n\t\t\t<key>CF$UID</key>\n\t\t\t<integer>4</integer>\n\t\t</dict>\n\t</array>\n"
                 "\t<key>set</key>\n\t<set><string/></set>\n\t<key>e</key>\n\t<dict/>\n"),
        true},
    {"the predefined entities and character references",
        document(
            "<key>&lt;k&gt;</key><string>&amp;&quot;&apos;&#233;&#x1F3B5;&#xd;&#10;]]&gt;]&#93;></string>"),
        true},
    {"references to characters XML cannot carry as they are",
        document("<key>c</key><string>&#x0;&#x1F;&#xFFFE;&#65535;</string>"), true},
    {"text of two, three and four bytes",
        document("<key>caf\xC3\xA9</key><string>\xE6\x97\xA5\xF0\x9F\x8E\xB5</string>"), true},
    {"no declaration, no document type", "<plist><dict><key>a</key><true/></dict></plist>", true},
    {"a bare dictionary, white space around", "\n <dict><key>a</key><false/></dict>\n ", true},
    {"a top level that is no dictionary", kProlog + "<array/></plist>\n", false},
    {"a key given twice", document("<key>a</key><true/><key>a</key><false/>"), false},
    {"an integer with a space", document("<key>a</key><integer> 1</integer>"), false},
    {"a uid of a negative number stays a dictionary",
        document("<key>u</key><dict><key>CF$UID</key><integer>-1</integer></dict>"), true},
    {"a comment", document("<!-- c --><key>a</key><true/>"), false},
    {"CDATA", document("<key>a</key><string><![CDATA[<&>]]></string>"), false},
    {"carriage returns in text", document("<key>a</key><string>x\r\ny\rz</string>"), false},
    {"a surrogate pair as two references", document("<key>a</key><string>&#xD83C;&#xDFB5;</string>"), false},
    {"a lone surrogate", document("<key>a</key><string>&#xD800;</string>"), false},
    {"a character at the top of plane 16", document("<key>a</key><string>\xF4\x8F\xBF\xBF</string>"), false},
    {"a surrogate in UTF-8", document("<key>a</key><string>\xED\xA0\x80</string>"), false},
    {"an overlong form", document("<key>a</key><string>\xC0\xAF</string>"), false},
    {"U+FFFE as itself", document("<key>a</key><string>\xEF\xBF\xBE</string>"), false},
    {"a control character as itself", document("<key>a</key><string>\x01</string>"), false},
    {"]]> in text", document("<key>a</key><string>]]></string>"), false},
    {"an undeclared entity", document("<key>a</key><string>&e;</string>"), false},
    {"an internal subset",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY e "
        "\"x\">]>\n<plist><dict><key>a</key><string>&e;</string>"
        "</dict></plist>",
        false},
    {"spaces inside tags", document("<key >a</key ><true />"), false},
    {"an attribute on a value", document("<key>a</key><string id=\"1\">x</string>"), false},
    {"mismatched end tag", document("<key>a</key><string>x</key>"), false},
    {"a reference between elements", document("&#x20;<key>a</key><true/>"), false},
    {"a declaration after white space", " " + kProlog + "<dict/></plist>", false},
    {"another encoding declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><dict/></plist>",
        false},
    {"a second top element", kProlog + "<dict/><dict/></plist>", false},
    {"text after the end", kProlog + "<dict/></plist>x", false},
    {"cut short", kProlog + "<dict><key>a</key><string>x", false},
    {"a reference with too many digits", document("<key>a</key><string>&#x0000041;</string>"), false},
};

// Turns a success or a failure into text, so one string comparison covers both outcomes: two
// failures match only if their codes are the same, and a failure does not match a loaded
// dictionary.
std::string describe(const ReadResult& read)
{
    if (!read)
        return "failure " + std::to_string(static_cast<int>(read.error()));
    // The written form shows key order, which dictionary equality ignores, and the text that
    // numbers are written with.
    const auto text = serializeXml(**read);
    // The serialiser may refuse a tree. The fixed text then stands for it, so two such trees
    // compare as equal here whatever they hold.
    return text ? std::string(text->begin(), text->end()) : "a tree without written form";
}

}  // namespace

TEST(PlistSubsetReader, ReadsWhatExpatReadsAndLeavesTheRestToIt)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The table owns the text for the whole test, so the pointer stays valid for all the
        // readers called below. Each of them gets the length as well.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.text.data());
        const auto ours = detail::readXmlSubset(bytes, c.text.size());
        const ReadResult expat = detail::readXmlWithExpat(bytes, c.text.size());
        // Which reader took the document is checked apart from the result. Otherwise a form the
        // tokeniser no longer recognised would go unnoticed, because expat would still give the
        // right dictionary.
        EXPECT_EQ(ours.has_value(), c.ours);
        if (ours) {
            // Stops the test if expat failed, since the next line opens its result.
            ASSERT_TRUE(expat);
            // The tokeniser's result has one layer more than expat's: the outer one tells whether
            // it took the document at all, hence three stars against two.
            EXPECT_TRUE(***ours == **expat);
        }
        // Key order and number texts too, through the written form.
        EXPECT_EQ(describe(detail::readXml(bytes, c.text.size())), describe(expat));
    }
}
