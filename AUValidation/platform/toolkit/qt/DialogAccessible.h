// SPDX-License-Identifier: MIT
#pragma once
// A layout's window shown over another (its "transientFor") is a dialog for assistive tools
// too: Qt reads a plain top-level widget as a bare container, which no screen reader announces.

class QWidget;

namespace toolkit {

// Makes assistive tools see the window as a dialog from now on.
void exposeAsDialog(QWidget& window);
// A window that holds back input to others while it is shown is read as modal: Qt's own
// interface never says so. Done for every dialog exposed above as well.
void markModalForAssistiveTools(QWidget& window);

}  // namespace toolkit
