// SPDX-License-Identifier: MIT
#pragma once
// Window-modal alert sheets. Beginning one returns at once; the answer arrives through the end
// callback on the main thread.

#include <functional>
#include <optional>
#include <string>

#include "Controls.h"

namespace toolkit {

enum SheetReturnCode { kAlertDefaultReturn = 1, kAlertAlternateReturn = 0, kAlertOtherReturn = -1 };

struct AlertSheet {
    std::string title;
    std::optional<std::string> defaultButton;  // absent: the layer shows "OK"
    std::optional<std::string> alternateButton;  // absent: no such button
    std::optional<std::string> otherButton;  // absent: no such button
    std::string message;
    // (sheet, return code, context); empty: nobody is told how the sheet ended.
    std::function<void(Window* sheet, int returnCode, void* contextInfo)> didEnd;
    void* contextInfo = nullptr;
};

void beginAlertSheet(const AlertSheet& sheet, Window* docWindow);

}  // namespace toolkit
