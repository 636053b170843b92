// The keyboard paths of the main window and how the secondary windows relate to it.

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <set>

#include "LayoutFixture.h"

using namespace toolkit;

namespace {

class ToolkitKeyboardTest : public ToolkitLayoutTest {
protected:
    void SetUp() override
    {
        ToolkitLayoutTest::SetUp();
        installButtonCells();
        main = widgetOf(owner.outlets["window"]);
        main->resize(900, 400);
        main->show();
        QApplication::setActiveWindow(main);
        tree->setFocus();
        QApplication::processEvents();  // lay the shown window out once (test only)
    }

    QWidget* main = nullptr;
};

}  // namespace

TEST_F(ToolkitKeyboardTest, RowKeysActOnTheCurrentRowsBoxAndButtonAsAClickWould)
{
    struct Case {
        int row;
        std::string current;  // the column of the current cell
        QKeySequence keys;
        std::vector<std::pair<std::string, bool>> expected;  // column and value told
    };
    const std::vector<Case> cases{
        {0, "name", QKeySequence(Qt::Key_Space), {{"checkbox", false}}},  // alpha is ticked
        {1, "checkbox", QKeySequence(Qt::Key_Space), {{"checkbox", true}}},  // beta failed: its box works
        {0, "manu", QKeySequence(Qt::CTRL | Qt::Key_R), {{"rescan", false}}},  // unticked just above
        {2, "checkbox", QKeySequence(Qt::CTRL | Qt::Key_R), {}},  // gamma is not installed: no Rescan
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SCOPED_TRACE(c.keys.toString().toStdString());
        owner.setValues.clear();
        tree->setCurrentIndex(cell(c.row, c.current));
        ASSERT_EQ(tree->currentIndex(), cell(c.row, c.current));
        QTest::keySequence(tree, c.keys);
        ASSERT_EQ(owner.setValues.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(owner.setValues[i].column, c.expected[i].first);
            EXPECT_EQ(owner.setValues[i].value, ObjectValue(c.expected[i].second));
        }
    }
    EXPECT_NE(model->data(cell(0, "rescan"), Qt::ToolTipRole).toString().indexOf(u"Ctrl+R"), -1);
}

TEST_F(ToolkitKeyboardTest, EscapeAndCtrlQCloseTheMainWindowAsItsCloseButtonDoes)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_Q)}) {
        SCOPED_TRACE(keys.toString().toStdString());
        owner.actions.clear();
        QTest::keySequence(tree, keys);
        ASSERT_EQ(owner.actions.size(), 1u);
        EXPECT_EQ(owner.actions[0].first, "quit:");
        EXPECT_EQ(owner.actions[0].second, owner.outlets["window"]);
    }
}

TEST_F(ToolkitKeyboardTest, TabReachesTheTableAndEveryButton)
{
    std::set<QWidget*> reached;
    for (int i = 0; i < 8; ++i) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(reached.count(tree));
    for (const char* name : {"okButton", "cancelButton", "deselectFailedAUsButton", "rescanAllButton"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(reached.count(widgetOf(owner.outlets[name])));
    }
}

TEST_F(ToolkitKeyboardTest, WaitAndLogWindowsBelongToTheMainWindowAndOpenOverIt)
{
    main->move(200, 150);
    for (const char* name : {"waitWindow", "textWindow"}) {
        SCOPED_TRACE(name);
        auto* window = owner.outlet<Window>(name);
        QWidget* widget = widgetOf(window);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->windowFlags().testFlag(Qt::Dialog));
        ASSERT_NE(widget->windowHandle(), nullptr);
        EXPECT_EQ(widget->windowHandle()->transientParent(), main->windowHandle());
        window->makeKeyAndOrderFront(nullptr);
        const QPoint offset = widget->geometry().center() - main->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2);
        window->close();
    }
    auto* log = qobject_cast<QPlainTextEdit*>(widgetOf(owner.outlets["textField"]));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(ToolkitLayoutTest, TheKeyboardStartsInTheTable)
{
    EXPECT_EQ(widgetOf(owner.outlets["window"])->focusWidget(), tree);
}
