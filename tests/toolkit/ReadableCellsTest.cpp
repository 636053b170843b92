// SPDX-License-Identifier: MIT
// How the table shows each cell's state: readable when disabled, an input refused when it is,
// cut texts in full in a tooltip, the sorted column marked, widths that suit the columns.

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include <algorithm>

#include "ButtonCellDelegate.h"
#include "LayoutFixture.h"
#include "ReadableColor.h"

using namespace toolkit;

namespace {

// Drives the table through its delegate, model and header, and compares colours, tooltips, section
// sizes and painted pixels with what each cell's state calls for. SetUp arranges the columns and
// shows the window first, because the tests take cell rectangles from the laid-out tree. Options
// built by optionFor are then handed to the delegate directly, so its colours, size hint and
// painting can be examined without grabbing the screen.
class ToolkitReadableCellsTest : public ToolkitLayoutTest {
protected:
    void SetUp() override
    {
        ToolkitLayoutTest::SetUp();
        installButtonCells();
        // Columns are looked up by identifier for each move, since a move shifts the positions of
        // others.
        view->moveColumn(view->columnWithIdentifier("checkbox"), 0);
        view->moveColumn(view->columnWithIdentifier("rescan"), 5);
        main = widgetOf(owner.outlets["window"]);
        main->resize(900, 400);
        main->show();
        QApplication::processEvents();  // lay the shown window out once (test only)
    }

    // Builds the style option for one cell from the tree's palette, font and state. The rectangle
    // is in viewport coordinates, so a caller painting elsewhere has to move it.
    QStyleOptionViewItem optionFor(const QModelIndex& index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.rect = tree->visualRect(index);
        return option;
    }

    // Gives null when the tree has a delegate of another type.
    ButtonCellDelegate* delegate() const { return qobject_cast<ButtonCellDelegate*>(tree->itemDelegate()); }

    QWidget* main = nullptr;
};

}  // namespace

TEST_F(ToolkitReadableCellsTest, DisabledTextIsDimmedButReadableOnEveryBackground)
{
    ASSERT_NE(delegate(), nullptr);
    // The reference colour comes from row 0, which is enabled, and is read before any column is
    // selected.
    const QColor enabledText
        = delegate()->cellOption(optionFor(cell(0, "name")), cell(0, "name")).palette.color(QPalette::Text);
    for (const bool columnSelected : {false, true}) {
        SCOPED_TRACE(columnSelected ? "in the selected column" : "in a plain column");
        if (columnSelected)
            view->selectColumn(view->columnWithIdentifier("name"), false);
        for (const int row : {1, 2}) {  // failed, not installed
            SCOPED_TRACE(row);
            const QModelIndex index = cell(row, "name");
            const QStyleOptionViewItem drawn = delegate()->cellOption(optionFor(index), index);
            const QColor text = drawn.palette.color(QPalette::Text);
            EXPECT_NE(text, enabledText);
            // Without a brush of its own the cell lies on the palette's Base colour, so that
            // stands in as its background.
            const QColor background = drawn.backgroundBrush.style() == Qt::NoBrush
                ? drawn.palette.color(QPalette::Base)
                : drawn.backgroundBrush.color();
            // The text must be readable on both row stripe colours too, not just on the background
            // reported for this cell.
            for (const QColor& on : {background, drawn.palette.color(QPalette::Base),
                     drawn.palette.color(QPalette::AlternateBase)})
                EXPECT_GE(contrastRatio(text, on), 4.5) << on.name().toStdString();
        }
    }
}

TEST_F(ToolkitReadableCellsTest, ADisabledCellTakesNoInputThoughTheKeyboardReachesIt)
{
    const QModelIndex rescan = cell(2, "rescan");  // gamma is not installed
    tree->setCurrentIndex(cell(2, "name"));
    EXPECT_EQ(tree->currentIndex(), cell(2, "name"));
    // The press is tried twice, straight through the model and then by a real click; neither may
    // reach the owner.
    EXPECT_FALSE(model->setData(rescan, QVariant(), OutlineModel::PressButtonRole));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(rescan).center());
    EXPECT_TRUE(owner.setValues.empty());
}

TEST_F(ToolkitReadableCellsTest, ACutTextShowsInFullInItsTooltip)
{
    const int nameSection = tree->header()->logicalIndex(view->columnWithIdentifier("name"));
    // A stretched section ignores resizeSection, so the mode has to change before the column can
    // be made too narrow for "alpha".
    tree->header()->setSectionResizeMode(nameSection, QHeaderView::Interactive);
    tree->header()->resizeSection(nameSection, 12);
    const QRect where = tree->visualRect(cell(0, "name"));
    QHelpEvent help(QEvent::ToolTip, where.center(), tree->viewport()->mapToGlobal(where.center()));
    // sendEvent delivers at once, so the tooltip text can be read on the next line.
    QApplication::sendEvent(tree->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "alpha");
    QToolTip::hideText();
}

TEST_F(ToolkitReadableCellsTest, TheSortedColumnIsMarkedAndWidthsSuitTheColumns)
{
    QHeaderView* header = tree->header();
    // The view takes a visual position while the header reports a logical section; they differ
    // once columns have moved, hence the logicalIndex conversion. Passing -1 removes the mark.
    view->setSortIndicatorColumn(view->columnWithIdentifier("manu"));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), header->logicalIndex(view->columnWithIdentifier("manu")));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    view->setSortIndicatorColumn(-1);
    EXPECT_FALSE(header->isSortIndicatorShown());

    const int name = header->logicalIndex(view->columnWithIdentifier("name"));
    EXPECT_EQ(header->sectionResizeMode(name), QHeaderView::Stretch);
    // A stretched last section would widen the rescan column beyond the button width checked
    // below.
    EXPECT_FALSE(header->stretchLastSection());
    const QModelIndex button = cell(0, "rescan");
    const int buttonWidth = delegate()->sizeHint(optionFor(button), button).width();
    const int rescan = header->logicalIndex(view->columnWithIdentifier("rescan"));
    EXPECT_GE(header->sectionSize(rescan), buttonWidth);
    EXPECT_LE(header->sectionSize(rescan), buttonWidth + 16);
}

// A Rescan button that cannot be pressed looks so: its title is drawn in the disabled colours,
// not in those of a button that works.
TEST_F(ToolkitReadableCellsTest, ADisabledButtonIsDrawnDisabled)
{
    ASSERT_NE(delegate(), nullptr);
    // Paints one cell on white and returns the lightness of its darkest pixel, from 0 for black to
    // 255 if nothing was drawn.
    const auto darkest = [&](const QModelIndex& index) {
        QStyleOptionViewItem option = optionFor(index);
        // The image has its origin at 0,0, so a cell left at its viewport position could be
        // painted outside it.
        option.rect.moveTo(0, 0);
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate()->paint(&painter, option, index);
        painter.end();
        int lightness = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lightness = std::min(lightness, QColor(image.pixel(x, y)).lightness());
        return lightness;
    };
    const int working = darkest(cell(0, "rescan"));  // alpha
    const int gone = darkest(cell(2, "rescan"));  // gamma is not installed
    // Lightness must differ by more than 40: if the working button's darkest pixel is 0, the
    // disabled one's must be at least 41.
    EXPECT_GT(gone, working + 40) << "the disabled title is as dark as a working one";
}
