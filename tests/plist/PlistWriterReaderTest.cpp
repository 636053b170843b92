// SPDX-License-Identifier: MIT
// Whatever the writer gives for a file is what the reader reads back: every code point beside
// every character XML cannot carry as it is, and files up to the reader's size limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CodePoint.h"
#include "PlistFile.h"

using namespace plist;

namespace {

// What XML 1.0 cannot carry as itself: controls but tab, line feed and carriage return,
// surrogates, U+FFFE and U+FFFF.
std::vector<std::uint32_t> forbiddenPoints()
{
    std::vector<std::uint32_t> points;
    for (std::uint32_t c = 0; c < 0x20; ++c)
        if (c != 0x09 && c != 0x0A && c != 0x0D)
            points.push_back(c);
    for (std::uint32_t c = 0xD800; c <= 0xDFFF; ++c)
        points.push_back(c);
    points.push_back(0xFFFE);
    points.push_back(0xFFFF);
    return points;
}

bool isHigh(std::uint32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLow(std::uint32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The points at every edge around the forbidden ones and around the top of plane 16 (where a
// reader might keep stand-ins), and one of each forbidden kind.
std::vector<std::uint32_t> edgePoints()
{
    std::vector<std::uint32_t> points
        = {0x00, 0x01, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x1F, 0x20, '&', '<', '>', ';', '#', 'x',
            0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xD800, 0xDB7F, 0xDBFD, 0xDBFF, 0xDC00, 0xDF00, 0xDFFF, 0xE000,
            0xEFBF, 0xFEFF, 0xFFFD, 0xFFFE, 0xFFFF, 0x10000, 0x10FFFD, 0x10FFFE, 0x10FFFF};
    for (std::uint32_t c = 0x10F6FE; c <= 0x10F702; ++c)
        points.push_back(c);
    for (std::uint32_t c : {0x10F71Fu, 0x10F720u, 0x10F77Fu, 0x10F780u, 0x10F781u, 0x10F7FEu, 0x10F7FFu,
             0x10F800u, 0x10F801u, 0x10FBFFu, 0x10FC00u})
        points.push_back(c);
    return points;
}

struct Outcome {
    bool refused = false;
    bool equal = false;
};

Outcome roundTrip(const std::string& text)
{
    auto tree = Dictionary::make();
    tree->set("v", Value::string(text));
    const auto written = serializeXmlFile(*tree, bundle::kDefaultMaxFileSize);
    if (!written)
        return Outcome{true, false};
    const ReadResult back = parseDictionary(*written);
    return Outcome{false, back && **back == *tree};
}

std::string pointsText(const std::vector<std::uint32_t>& points)
{
    std::string out;
    char hex[16];
    for (std::size_t i = 0; i < points.size() && i < 24; ++i) {
        std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(points[i]));
        out += hex;
    }
    return points.size() > 24 ? out + " ..." : out;
}

// Round-trips the code points as one string. A lone high surrogate right before a lone low one
// has no written form that reads back as two characters, so only there a refusal is right.
void expectRoundTrip(const std::vector<std::uint32_t>& points, int& failures)
{
    std::string text;
    bool pairOfLoneSurrogates = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        detail::appendCodePoint(text, points[i]);  // as the tree holds it, surrogates too
        pairOfLoneSurrogates |= i > 0 && isHigh(points[i - 1]) && isLow(points[i]);
    }
    const Outcome outcome = roundTrip(text);
    const bool right = pairOfLoneSurrogates ? outcome.refused : outcome.equal;
    if (!right && ++failures <= 3)
        ADD_FAILURE() << (outcome.refused ? "refused:" : "read back otherwise:") << pointsText(points);
}

}  // namespace

TEST(PlistWriterReader, EveryForbiddenCharacterBesideEveryEdgeReadsBackAsWritten)
{
    int failures = 0;
    const auto edges = edgePoints();
    for (std::uint32_t forbidden : forbiddenPoints()) {
        // Each edge point right before and right after this one.
        std::vector<std::uint32_t> points;
        for (std::uint32_t edge : edges) {
            points.push_back(edge);
            points.push_back(forbidden);
        }
        points.push_back(edges.front());
        // Lone surrogate pairs are checked one by one below; a string holding one is refused.
        std::vector<std::uint32_t> run;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i > 0 && isHigh(points[i - 1]) && isLow(points[i])) {
                expectRoundTrip({points[i - 1], points[i]}, failures);
                expectRoundTrip(run, failures);
                run.clear();
            }
            run.push_back(points[i]);
        }
        expectRoundTrip(run, failures);
    }
    EXPECT_EQ(failures, 0);
}

TEST(PlistWriterReader, EveryCodePointBetweenTwoForbiddenOnesReadsBackAsWritten)
{
    // Each code point, U+0000 to U+10FFFF, between two forbidden ones taken in turn, 256 code
    // points to a string.
    const auto forbidden = forbiddenPoints();
    std::size_t next = 0;
    int failures = 0;
    for (std::uint32_t first = 0; first <= 0x10FFFF; first += 256) {
        std::vector<std::uint32_t> points;
        for (std::uint32_t c = first; c < first + 256; ++c) {
            std::uint32_t before = forbidden[next++ % forbidden.size()];
            // A control where a surrogate would meet another as a pair.
            const std::uint32_t previous = points.empty() ? 0x20 : points.back();
            if ((isHigh(previous) && isLow(before)) || (isHigh(before) && isLow(c)))
                before = 0x01;
            points.push_back(before);
            points.push_back(c);
        }
        const std::uint32_t last = forbidden[next++ % forbidden.size()];
        points.push_back(isHigh(points.back()) && isLow(last) ? 0x02 : last);
        expectRoundTrip(points, failures);
    }
    EXPECT_EQ(failures, 0);
}

TEST(PlistWriterReader, TheWriterGivesNoFileLargerThanTheReaderTakes)
{
    auto tree = Dictionary::make();
    tree->set("v", Value::string(std::string(1000, 'a')));
    const auto bytes = serializeXmlFile(*tree, bundle::kDefaultMaxFileSize);
    ASSERT_TRUE(bytes);
    const std::uint64_t size = bytes->size();

    // At its size a file is written and reads back; a byte less and it is refused.
    EXPECT_TRUE(serializeXmlFile(*tree, size));
    EXPECT_EQ(serializeXmlFile(*tree, size - 1).why(), WriteRefusal::TooLarge);
}

TEST(PlistWriterReader, ATreeThatWouldReadBackOtherwiseIsNotWritten)
{
    // A nested dictionary whose only key is "CF$UID" (as a binary file may hold) is a uid once
    // written as XML; two lone surrogates side by side would read as one character.
    auto uidLike = Dictionary::make();
    uidLike->set("CF$UID", Value::integer(5));
    auto nested = Dictionary::make();
    nested->set("v", Value(uidLike));
    auto surrogates = Dictionary::make();
    surrogates->set("v", Value::string("\xED\xA0\x80\xED\xB0\x80"));
    for (const auto& tree : {nested, surrogates}) {
        EXPECT_EQ(
            serializeXmlFile(*tree, bundle::kDefaultMaxFileSize).why(), WriteRefusal::ReadsBackOtherwise);
    }
}
