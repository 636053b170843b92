// SPDX-License-Identifier: MIT
// The report's texts stay readable by strict readers whatever bytes a name or a tool's output
// holds.

#include <gtest/gtest.h>

#include <string>

#include "HeadlessReport.h"

namespace {

// A byte that cannot belong to a well-formed sequence is replaced on its own, so the number of
// marks equals the number of bad bytes, not the number of broken characters.
TEST(HeadlessReportTest, OnlyWellFormedUtf8PassesUnchanged)
{
    // U+FFFD, the replacement character, in UTF-8.
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        std::string text;
        std::string expected;
    };
    // ED A0 80 would decode to U+D800, a surrogate, and gives three marks; F4 90 80 80 would be
    // U+110000, past the last code point, and gives four. The last case passes its length, 3 + 1 +
    // 6 = 10, because a plain literal would end at the zero byte.
    const Case cases[] = {
        {"plain", "plain"},
        {"Klangf\xC3\xA4rber \xE2\x82\xAC \xF0\x9F\x8E\xB9",
            "Klangf\xC3\xA4rber \xE2\x82\xAC \xF0\x9F\x8E\xB9"},
        {"cut \xE2\x82", "cut " + replacement + replacement},  // a clipped output ends mid-character
        {"latin1 \xE4", "latin1 " + replacement},
        {"overlong \xC0\xAF", "overlong " + replacement + replacement},
        {"surrogate \xED\xA0\x80", "surrogate " + replacement + replacement + replacement},
        {"beyond \xF4\x90\x80\x80", "beyond " + replacement + replacement + replacement + replacement},
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::wellFormedUtf8(c.text), c.expected) << c.text;
}

TEST(HeadlessReportTest, MarkupAndControlBytesAreEscapedInEachFormat)
{
    cli::ReportedComponent component;
    component.shown.name = "Ping-Pong <Stereo> & \"Co\"\x01";
    component.shown.maker = "Echoes & Co";
    component.shown.installed = true;
    component.shown.on = true;
    component.shown.resultCode = -1;
    component.shown.result = "failed";
    component.validated = true;
    component.report = {"FAIL: 100% <bad> \x1b[31m", "cut \xE2\x82"};
    cli::ReportHeader header;
    header.cachePath = "/home/a&b/cache.plist";
    header.checksum = "verified";

    const std::string json = cli::reportText(cli::ReportFormat::Json, header, {component}, {});
    EXPECT_NE(json.find(R"("name": "Ping-Pong <Stereo> & \"Co\"\u0001")"), std::string::npos) << json;
    // The header's tool version was never set, and JSON shows that as null rather than an empty
    // string.
    EXPECT_NE(json.find(R"("toolVersion": null)"), std::string::npos) << json;
    EXPECT_NE(json.find("\\u001b[31m"), std::string::npos) << json;

    const std::string junit = cli::reportText(cli::ReportFormat::Junit, header, {component}, {});
    // The search stops before the 0x01 byte, so it does not fix how that byte is shown.
    EXPECT_NE(junit.find(R"(name="Ping-Pong &lt;Stereo&gt; &amp; &quot;Co&quot;)"), std::string::npos)
        << junit;
    EXPECT_NE(junit.find("<failure message=\"failed\" type=\"failed\"/>"), std::string::npos) << junit;
    // XML 1.0 has no way to write 0x1B, not even as a character reference, so the byte must be
    // gone altogether.
    EXPECT_EQ(junit.find('\x1b'), std::string::npos) << junit;
    EXPECT_NE(junit.find("/home/a&amp;b/cache.plist"), std::string::npos) << junit;
}

}  // namespace
