// SPDX-License-Identifier: MIT
#pragma once
// The tree table's columns, by the identifiers the main window layout (MainMenu.ui) gives them.

#include <string_view>

namespace column {

inline constexpr std::string_view kEnabled = "checkbox";  // the tick
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kManufacturer = "manu";
inline constexpr std::string_view kVersion = "vers";
inline constexpr std::string_view kValidation = "comp";  // the validation result
inline constexpr std::string_view kRescan = "rescan";  // the Rescan button

// Where the tick and the Rescan button stand once the layout is loaded, whatever its order:
// the tick first, the button last of the six.
inline constexpr int kEnabledPosition = 0;
inline constexpr int kRescanPosition = 5;

}  // namespace column
