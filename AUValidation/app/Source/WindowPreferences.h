// SPDX-License-Identifier: MIT
#pragma once
// The window's own settings, kept in the utility's preferences file beside the validation
// settings: where the main window was and how wide its columns were, and whether Rescan All
// still asks first. Read through the same bounded reader; a missing or mistyped value leaves
// the layout's own, and the file is written only when a value changed.

#include <cstdint>
#include <map>
#include <string>

inline constexpr char kMainWindowFrameKey[] = "MainWindowFrame";
inline constexpr char kColumnWidthsKey[] = "ColumnWidths";
inline constexpr char kRescanAllWithoutAskingKey[] = "RescanAllWithoutAsking";

struct WindowPreferences {
    std::string mainWindowFrame;  // as the toolkit describes a frame; empty: the layout's
    std::map<std::string, std::int64_t> columnWidths;  // by column identifier, in pixels
    bool rescanAllWithoutAsking = false;

    friend bool operator==(const WindowPreferences&, const WindowPreferences&) = default;
};

WindowPreferences loadWindowPreferences();
// Writes now's values where they differ from before, keeping whatever else the file holds;
// true when nothing needed writing or the file is in place.
bool storeWindowPreferences(const WindowPreferences& now, const WindowPreferences& before);
