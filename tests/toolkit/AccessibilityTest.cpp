// SPDX-License-Identifier: MIT
// What assistive tools learn of the table, read through Qt's accessibility interface.

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>

#include "LayoutFixture.h"

using namespace toolkit;

namespace {

class ToolkitAccessibilityTest : public ToolkitLayoutTest {
protected:
    void SetUp() override
    {
        ToolkitLayoutTest::SetUp();
        showWithButtonCells();
        table = QAccessible::queryAccessibleInterface(tree);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->tableInterface(), nullptr);
    }

    QAccessibleInterface* cellOf(int row, const std::string& identifier) const
    {
        return table->tableInterface()->cellAt(row, cell(row, identifier).column());
    }

    QAccessibleInterface* table = nullptr;
};

}  // namespace

TEST_F(ToolkitAccessibilityTest, ButtonCellsAreNamedAfterTheirRowAndReportTheirState)
{
    const struct {
        int row;
        const char* column;
        const char* name;
        bool checked;
    } cases[] = {
        {0, "checkbox", "alpha", true},
        {1, "checkbox", "beta", false},
        {0, "rescan", "Rescan alpha", false},
        {2, "rescan", "Rescan gamma", false},
        {0, "name", "alpha", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.column);
        QAccessibleInterface* accessible = cellOf(c.row, c.column);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), c.name);
        EXPECT_EQ(accessible->state().checked, c.checked);
    }
}

TEST_F(ToolkitAccessibilityTest, CheckBoxCellsAreCheckBoxesTickedOrNot)
{
    for (const int row : {0, 1}) {  // ticked, unticked
        SCOPED_TRACE(row);
        QAccessibleInterface* box = cellOf(row, "checkbox");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->role(), QAccessible::CheckBox);
        EXPECT_TRUE(box->state().checkable);
    }
    EXPECT_EQ(cellOf(0, "name")->role(), QAccessible::TreeItem);
}

// The help text of a cell (for a result: its failing lines) is its description.
TEST_F(ToolkitAccessibilityTest, ACellsHelpTextIsItsDescription)
{
    owner.toolTips["beta"] = "Failures in the last validation:\nFAIL  instance";
    EXPECT_EQ(cellOf(1, "name")->text(QAccessible::Description).toStdString(), owner.toolTips["beta"]);
    EXPECT_TRUE(cellOf(0, "name")->text(QAccessible::Description).isEmpty());
    EXPECT_TRUE(cellOf(1, "rescan")->text(QAccessible::Description).isEmpty());
}

TEST_F(ToolkitAccessibilityTest, EveryColumnHasATitle)
{
    QAccessibleTableInterface* cells = table->tableInterface();
    for (int column = 0; column < cells->columnCount(); ++column) {
        SCOPED_TRACE(column);
        QAccessibleInterface* first = cells->cellAt(0, column);
        ASSERT_NE(first, nullptr);
        const auto headers = first->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1);
        EXPECT_FALSE(headers[0]->text(QAccessible::Name).isEmpty());
    }
}

TEST_F(ToolkitAccessibilityTest, CellsReportTheDataSourcesEnabledState)
{
    const struct {
        int row;
        const char* column;
        bool disabled;
    } cases[] = {
        {0, "name", false},  // installed
        {1, "name", false},  // failed: drawn dimmed, but the row can be selected and rescanned
        {2, "name", true},  // not installed: nothing in the row acts but its box
        {1, "checkbox", false},  // a box always takes a click
        {1, "rescan", false}, {2, "rescan", true},  // not installed: nothing to rescan
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.column);
        QAccessibleInterface* accessible = cellOf(c.row, c.column);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->state().disabled, c.disabled);
        EXPECT_TRUE(accessible->state().focusable);
    }
}

// Qt's tree view names the current cell in its focus events by number: the header row first,
// then (shown row + 1) * columns + column. The numbers must lead to the same cells.
TEST_F(ToolkitAccessibilityTest, FocusEventNumbersLeadToTheShownCells)
{
    tree->expand(cell(2, "name"));  // gamma's children g1 and g2 are shown rows 3 and 4
    QApplication::processEvents();
    const int columns = table->tableInterface()->columnCount();
    const int name = cell(0, "name").column();
    EXPECT_EQ(table->tableInterface()->rowCount(), 5);
    EXPECT_EQ(table->childCount(), 6 * columns);
    const struct {
        int shownRow;
        const char* text;
    } cases[] = {{0, "alpha"}, {2, "gamma"}, {3, "g1"}, {4, "g2"}};
    // With every row in view, then scrolled to the bottom of a view two rows high.
    for (const bool scrolled : {false, true}) {
        if (scrolled) {
            tree->setFixedHeight(tree->header()->height() + 2 * tree->visualRect(cell(0, "name")).height());
            QApplication::processEvents();
            tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
            ASSERT_GT(tree->verticalScrollBar()->value(), 0);
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (scrolled ? " scrolled" : ""));
            const int number = (c.shownRow + 1) * columns + name;
            QAccessibleInterface* byNumber = table->child(number);
            ASSERT_NE(byNumber, nullptr);
            EXPECT_EQ(byNumber->text(QAccessible::Name).toStdString(), c.text);
            EXPECT_EQ(byNumber, table->tableInterface()->cellAt(c.shownRow, name));
            EXPECT_EQ(table->indexOfChild(byNumber), number);
            EXPECT_EQ(byNumber->tableCellInterface()->rowIndex(), c.shownRow);
        }
    }
    EXPECT_EQ(table->child(name)->role(), QAccessible::ColumnHeader);

    // The current cell is the focused one, found by the number the view would send.
    const QModelIndex current = model->index(1, name, cell(2, "name"));  // g2
    tree->setCurrentIndex(current);
    EXPECT_TRUE(table->child(5 * columns + name)->state().focused);
    EXPECT_EQ(table->focusChild(), table->child(5 * columns + name));

    tree->collapse(cell(2, "name"));
    EXPECT_EQ(table->tableInterface()->rowCount(), 3);
    EXPECT_EQ(table->tableInterface()->cellAt(3, name), nullptr);
}
