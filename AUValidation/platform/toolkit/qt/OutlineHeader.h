// SPDX-License-Identifier: MIT
#pragma once
// The outline view's header: a column that does not sort has a header that is no button. It
// neither lights up under the pointer nor sinks when pressed, and a press inside it is no
// click; its edges still resize it.

#include <QHeaderView>

#include <functional>

namespace toolkit {

class OutlineHeader : public QHeaderView {
public:
    explicit OutlineHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { }

    // Whether the column at this logical index sorts; every column does until told.
    void setSortable(std::function<bool(int logicalIndex)> sortable) { mSortable = std::move(sortable); }
    bool isSortable(int logicalIndex) const { return !mSortable || mSortable(logicalIndex); }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // A press inside a column that does not sort, away from the edges where it is resized.
    bool insideUnsortable(const QMouseEvent& event) const;

    std::function<bool(int)> mSortable;
    bool mSwallowing = false;
};

}  // namespace toolkit
