// SPDX-License-Identifier: MIT
#include "LocalizedFormat.h"

#include "Application.h"

// Copies the translated pattern once from left to right, putting arguments in for their numbered
// places, so a "%1" inside an argument is not replaced again.
std::string localizedFormat(std::string_view key, std::initializer_list<std::string> arguments)
{
    const std::string pattern = toolkit::localizedString(key);
    std::string text;
    text.reserve(pattern.size() + 32);
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char next = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
        // "%1" is index 0. A place without an argument, such as "%3" with two, stays as text.
        const auto place = static_cast<std::size_t>(next - '1');
        if (pattern[at] == '%' && next >= '1' && next <= '9' && place < arguments.size()) {
            text += *(arguments.begin() + place);
            ++at;
        } else {
            text += pattern[at];
        }
    }
    return text;
}
