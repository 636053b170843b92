#pragma once
// The platform's text comparisons: independent of the user's language, so an order is the same
// on every machine. Texts are UTF-8; results are -1, 0 or +1.

#include <string_view>

namespace toolkit {

int compareTextIgnoringCase(std::string_view a, std::string_view b);
int compareTextLiterally(std::string_view a, std::string_view b);

}  // namespace toolkit
