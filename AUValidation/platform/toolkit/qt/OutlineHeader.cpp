// SPDX-License-Identifier: MIT
#include "OutlineHeader.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionHeader>

namespace toolkit {

// Takes the button look from headers whose column does not sort, and keeps left presses inside
// them from QHeaderView. The press and double-click handlers share mSwallowing with the release
// handler, so a swallowed press also loses its release.
void OutlineHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (!isSortable(logicalIndex)) {
        option->state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On);
        option->sortIndicator = QStyleOptionHeader::None;
    }
}

bool OutlineHeader::insideUnsortable(const QMouseEvent& event) const
{
    const int x = event.position().toPoint().x();
    const int logical = logicalIndexAt(x);
    if (logical < 0 || isSortable(logical))
        return false;
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(logical);
    // With a section at 100, 80 wide, and a grip of 4, x from 104 to 175 counts as inside.
    return x >= left + grip && x < left + sectionSize(logical) - grip;
}

void OutlineHeader::mousePressEvent(QMouseEvent* event)
{
    mSwallowing = event->button() == Qt::LeftButton && insideUnsortable(*event);
    if (mSwallowing) {
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void OutlineHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (mSwallowing) {
        mSwallowing = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void OutlineHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && insideUnsortable(*event)) {
        // Qt sends another release after a double click; the flag makes that one disappear as
        // well.
        mSwallowing = true;
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}

}  // namespace toolkit
