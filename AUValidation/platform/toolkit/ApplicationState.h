#pragma once
// Process-wide state of the application object, shared by the layout loader and the
// application main: who is told when the application ends.

namespace toolkit {

class ApplicationDelegate;

void setApplicationDelegate(ApplicationDelegate* delegate);
ApplicationDelegate* applicationDelegate();

}  // namespace toolkit
