// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextCompare.h"

// Folding once must give exactly the answer of comparing ignoring case, for every pair: ASCII
// punctuation between the letter ranges, letters whose folding is not their lower case, texts
// outside the basic plane, a prefix, and bytes that are not UTF-8.
TEST(FoldedText, OrdersEveryPairAsComparingIgnoringCase)
{
    const std::vector<std::string> texts = {"", "a", "A", "ab", "aB", "Ab", "b", "Z", "[", "_", "`", "{", "0",
        " ", "reverb", "Reverb", "REVERB2", "Ärger", "ärger", "arger", "ß", "ss", "\u1E9E", "\u03A3",
        "\u03C3", "\u03C2", "\u0130", "i", "\u0131", "\u01C4", "\u01C5", "\u01C6", "\uFB00", "\u00B5",
        "\u03BC", "\u212A", "k", "\U00010400", "\U00010428", "\U0001E900", "\uFFFD", "\xff", "a\xc3",
        "\xe2\x82", "\xed\xa0\x80", "\u00E9", "e\u0301", "\u4E2D\u6587"};
    std::vector<toolkit::FoldedText> folded;
    for (const std::string& text : texts)
        folded.push_back(toolkit::foldTextCase(text));
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = 0; j < texts.size(); ++j)
            EXPECT_EQ(toolkit::compareFoldedText(folded[i], folded[j]),
                toolkit::compareTextIgnoringCase(texts[i], texts[j]))
                << '"' << texts[i] << "\" against \"" << texts[j] << '"';
}
