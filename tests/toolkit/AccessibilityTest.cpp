// What assistive tools learn of the table, read through Qt's accessibility interface.

#include <QAccessible>
#include <QApplication>

#include "LayoutFixture.h"

using namespace toolkit;

namespace {

class ToolkitAccessibilityTest : public ToolkitLayoutTest {
protected:
    void SetUp() override
    {
        ToolkitLayoutTest::SetUp();
        installButtonCells();
        widgetOf(owner.outlets["window"])->show();
        QApplication::processEvents();  // lay the shown window out once (test only)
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
