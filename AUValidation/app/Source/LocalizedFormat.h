// SPDX-License-Identifier: MIT
#pragma once
// A localised text with numbered places: "%1", "%2" … in the key's translation are replaced
// by the arguments, so a translation may put them in any order.

#include <initializer_list>
#include <string>
#include <string_view>

std::string localizedFormat(std::string_view key, std::initializer_list<std::string> arguments);
