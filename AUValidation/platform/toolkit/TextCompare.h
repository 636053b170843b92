// SPDX-License-Identifier: MIT
#pragma once
// The platform's text comparisons: independent of the user's language, so an order is the same
// on every machine. Texts are UTF-8; results are -1, 0 or +1.

#include <string>
#include <string_view>

namespace toolkit {

int compareTextIgnoringCase(std::string_view a, std::string_view b);
int compareTextLiterally(std::string_view a, std::string_view b);

// A text folded once for many comparisons ignoring case:
// compareFoldedText(foldTextCase(a), foldTextCase(b)) == compareTextIgnoringCase(a, b).
using FoldedText = std::u32string;
FoldedText foldTextCase(std::string_view text);
int compareFoldedText(const FoldedText& a, const FoldedText& b);

}  // namespace toolkit
