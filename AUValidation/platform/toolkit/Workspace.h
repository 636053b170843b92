// SPDX-License-Identifier: MIT
#pragma once
// The desktop around the application: opening a location with the program the desktop chooses
// for it, showing a file in the file manager, and the pasteboard.

#include <string>
#include <vector>

namespace toolkit {

// The file URL of an absolute path.
std::string fileURLWithPath(const std::string& path);

// Opens the URL with the desktop's program for it (a folder in the file manager); false when
// the desktop could not.
bool openURL(const std::string& url);

// Asks the desktop's file manager to show these files selected in their folders (the
// freedesktop file-manager interface on the session bus); false when no file manager answered.
bool showItemsInFileManager(const std::vector<std::string>& paths);

// Puts the text on the pasteboard, replacing what it held.
void copyToPasteboard(const std::string& text);
std::string pasteboardText();

}  // namespace toolkit
