// SPDX-License-Identifier: MIT
#pragma once
// The icons of the status images, taken from the widget style the first time each is asked
// for: the view asks at every repaint of every row.

#include <QIcon>

#include <array>

#include "OutlineView.h"

namespace toolkit {

class StatusIcons {
public:
    // A null icon for StatusImage::None.
    QIcon icon(StatusImage image) const;

private:
    mutable std::array<QIcon, 8> mMade;
};

}  // namespace toolkit
