// SPDX-License-Identifier: MIT
#pragma once
// The standard dialog in which the user names a file to write.

#include <optional>
#include <string>
#include <vector>

#include "Controls.h"

namespace toolkit {

struct SavePanel {
    std::string title;
    std::string suggestedName;  // in the user's home folder unless it is a full path
    // Kinds of file offered, each with its extension without the dot; the first is chosen.
    struct FileKind {
        std::string label;
        std::string extension;
    };
    std::vector<FileKind> kinds;
};

// Shows the dialog over the window and waits for the answer: the chosen path, or nothing when
// the user cancelled. A name typed without an extension gets the chosen kind's.
std::optional<std::string> runSavePanel(const SavePanel& panel, Window* docWindow);

}  // namespace toolkit
