// SPDX-License-Identifier: MIT
#pragma once
// A layout's frame with the property "messageBar": a compact notice above the content, tinted
// apart from the window, its text taking the width and its buttons only as wide as their
// titles. It is shown while any of its parts is, and takes no room otherwise.

class QFrame;

namespace toolkit {

void makeMessageBar(QFrame& bar);

}  // namespace toolkit
