// SPDX-License-Identifier: MIT
#pragma once
// The desktop around the application: opening a location with the program the desktop chooses
// for it, and the pasteboard.

#include <string>

namespace toolkit {

// The file URL of an absolute path.
std::string fileURLWithPath(const std::string& path);

// Opens the URL with the desktop's program for it (a folder in the file manager); false when
// the desktop could not.
bool openURL(const std::string& url);

// Puts the text on the pasteboard, replacing what it held.
void copyToPasteboard(const std::string& text);
std::string pasteboardText();

}  // namespace toolkit
