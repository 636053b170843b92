// SPDX-License-Identifier: MIT
#pragma once
// Process-wide state of the application object, shared by the layout loader and the
// application main: who is told when the application ends, and whether work is awaited.

namespace toolkit {

class ApplicationDelegate;

void setApplicationDelegate(ApplicationDelegate* delegate);
ApplicationDelegate* applicationDelegate();

// True while runWhileAnimating waits for its work; windows then take no close requests.
bool isWaitingForWork();
void setWaitingForWork(bool waiting);

}  // namespace toolkit
