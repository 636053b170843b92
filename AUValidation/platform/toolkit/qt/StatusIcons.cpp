// SPDX-License-Identifier: MIT
#include "StatusIcons.h"

#include <QApplication>
#include <QStyle>

namespace toolkit {

// Maps each status image to a standard pixmap of the widget style and keeps the icon made from it.
// The enum's value is the slot in the cache, so a later change of style does not alter icons
// already made.
static QStyle::StandardPixmap pixmapOf(StatusImage image)
{
    switch (image) {
    case StatusImage::Passed:
        return QStyle::SP_DialogApplyButton;
    case StatusImage::Failed:
        return QStyle::SP_MessageBoxCritical;
    case StatusImage::Warning:
        return QStyle::SP_MessageBoxWarning;
    case StatusImage::Stopped:
        return QStyle::SP_BrowserStop;
    case StatusImage::Unknown:
        return QStyle::SP_MessageBoxQuestion;
    case StatusImage::Unavailable:
        return QStyle::SP_DialogCancelButton;
    case StatusImage::Updated:
        return QStyle::SP_BrowserReload;
    case StatusImage::None:
        break;
    }
    return QStyle::SP_CustomBase;
}

QIcon StatusIcons::icon(StatusImage image) const
{
    const auto slot = static_cast<std::size_t>(image);
    // An image whose value lies beyond the array gets a null icon too, so a new image needs a
    // larger array.
    if (image == StatusImage::None || slot >= mMade.size())
        return {};
    if (mMade[slot].isNull())
        mMade[slot] = QApplication::style()->standardIcon(pixmapOf(image));
    return mMade[slot];
}

}  // namespace toolkit
