// SPDX-License-Identifier: MIT
#pragma once
// Window-modal alert sheets. Beginning one returns at once; the answer arrives through the end
// callback on the main thread.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Controls.h"

namespace toolkit {

enum SheetReturnCode { kAlertDefaultReturn = 1, kAlertAlternateReturn = 0, kAlertOtherReturn = -1 };

// The title is the sheet's question or statement, shown large in its body above the message;
// the sheet's window gets the short windowTitle, so that no window title has to hold (and cut)
// a sentence.
struct AlertSheet {
    std::string title;
    std::optional<std::string> defaultButton;  // absent: the layer shows "OK"
    std::optional<std::string> alternateButton;  // absent: no such button
    std::optional<std::string> otherButton;  // absent: no such button
    std::string message;
    // (sheet, return code, context); empty: nobody is told how the sheet ended.
    std::function<void(Window* sheet, int returnCode, void* contextInfo)> didEnd;
    void* contextInfo = nullptr;

    // A few words for the sheet's window; empty: the document window's title.
    std::string windowTitle;
    // The default button throws something away: Return and Enter take the other button (or
    // the alternate one) instead, and the default one needs a deliberate click or its mnemonic.
    bool destructive = false;
    // A check box under the message ("Don't ask again"); its state is told to suppressionDidEnd
    // just before didEnd, whichever button ended the sheet.
    std::optional<std::string> suppressionButton;
    std::function<void(bool suppressed)> suppressionDidEnd;
    // Lines listed under the message, in a box of their own that scrolls when they are many.
    std::vector<std::string> listedItems;
};

void beginAlertSheet(const AlertSheet& sheet, Window* docWindow);

}  // namespace toolkit
