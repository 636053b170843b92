// SPDX-License-Identifier: MIT
// The keyboard paths of the main window and how the secondary windows relate to it.

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>

#include <algorithm>
#include <set>

#include "LayoutFixture.h"
#include "ReadableColor.h"

using namespace toolkit;

namespace {

// Sends real key events to the loaded layout and checks what the owner was told, where the focus
// went and which windows or menus are open. The tests on this fixture start with the main window
// shown and active and the table focused; those on the base fixture look at the layout as it was
// loaded. The owner records calls in lists, so a test clears a list before the keys whose effect
// it counts.
class ToolkitKeyboardTest : public ToolkitLayoutTest {
protected:
    void SetUp() override
    {
        // Has to come first: the outlets and the tree used below are set up by the base fixture.
        ToolkitLayoutTest::SetUp();
        installButtonCells();
        main = widgetOf(owner.outlets["window"]);
        main->resize(900, 400);
        main->show();
        // QApplication::focusWidget() and window shortcuts depend on an active window, so the
        // window is activated before the table gets the focus.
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
    // The cases run in order on the same rows. Space in the first unticks alpha, and that is why
    // Rescan in the third reports false.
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
        // Makes sure the row really became current; otherwise the keys would act on a different
        // row and the result would mislead.
        ASSERT_EQ(tree->currentIndex(), cell(c.row, c.current));
        QTest::keySequence(tree, c.keys);
        // Stops here on a different count, because the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(owner.setValues.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(owner.setValues[i].column, c.expected[i].first);
            EXPECT_EQ(owner.setValues[i].value, ObjectValue(c.expected[i].second));
        }
    }
    // The tooltip is where a mouse user learns the key.
    EXPECT_NE(model->data(cell(0, "rescan"), Qt::ToolTipRole).toString().indexOf(u"Ctrl+R"), -1);
    // Only the press on gamma's disabled button went nowhere, and the owner heard of it.
    ASSERT_EQ(owner.refusedEdits.size(), 1u);
    // refusedEdits is not cleared between the cases, so its single entry covers all four of them.
    EXPECT_EQ(owner.refusedEdits[0].column, "rescan");
    EXPECT_EQ(owner.refusedEdits[0].name, "gamma");
}

TEST_F(ToolkitKeyboardTest, EscapeInTheFilterClearsItAndGivesTheTableTheKeyboard)
{
    auto* field = qobject_cast<QLineEdit*>(widgetOf(owner.outlets["filterField"]));
    ASSERT_NE(field, nullptr);
    QTest::keySequence(main, QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(QApplication::focusWidget(), field) << "Ctrl+F reaches the filter";
    QTest::keyClicks(field, "beta");
    // Typing "beta" may itself have reported filter changes; from here on, what Escape causes is
    // counted alone.
    owner.actions.clear();
    QTest::keySequence(field, QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), tree);
    // One entry means that Escape cleared the filter and did nothing else. A request to close the
    // window would have added a "quit:".
    ASSERT_EQ(owner.actions.size(), 1u) << "the window was asked to close";
    EXPECT_EQ(owner.actions[0].first, "filterTextChanged:");
    // From the table too, Escape clears a filter; with none it does nothing at all, in the
    // field or anywhere else: one Escape too many must not quit.
    field->setText("beta");
    tree->setFocus();
    owner.actions.clear();
    QTest::keySequence(tree, QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(field->text().isEmpty());
    ASSERT_EQ(owner.actions.size(), 1u);
    EXPECT_EQ(owner.actions[0].first, "filterTextChanged:");
    for (QWidget* at : {static_cast<QWidget*>(field), static_cast<QWidget*>(tree)}) {
        at->setFocus();
        owner.actions.clear();
        QTest::keySequence(at, QKeySequence(Qt::Key_Escape));
        // The message reads actions[0] safely, since gtest evaluates the streamed part when the
        // check has failed, and then the list is not empty.
        EXPECT_TRUE(owner.actions.empty()) << "Escape sent " << owner.actions[0].first;
        EXPECT_TRUE(main->isVisible());
    }
}

TEST_F(ToolkitKeyboardTest, ReturnShowsTheRowsReportAndTheMenuKeysOpenItsMenuAtTheRow)
{
    tree->setCurrentIndex(cell(1, "name"));
    owner.actions.clear();
    QTest::keySequence(tree, QKeySequence(Qt::Key_Return));
    ASSERT_EQ(owner.actions.size(), 1u);
    EXPECT_EQ(owner.actions[0].first, "showLastReport:");
    // clickedItem() stands for a mouse click, so code that handles the action has to cope with
    // null when it came from a key.
    EXPECT_EQ(view->clickedItem(), nullptr) << "a key names no clicked row";

    for (const QKeySequence& keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        SCOPED_TRACE(keys.toString().toStdString());
        QTest::keySequence(tree, keys);
        // The popup is looked up after keySequence() has returned, so the menu must open without
        // blocking in a loop of its own.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->geometry().contains(
            tree->viewport()->mapToGlobal(tree->visualRect(cell(1, "name")).bottomLeft() + QPoint(5, 1))))
            << "the menu opens at the current row";
        // The menu is closed and the events handled before the next round, so that
        // activePopupWidget() cannot find the old one.
        menu->close();
        QApplication::processEvents();
    }
}

// The row's own Rescan and On/Off come first, each with its key and in the row's state; the
// layout's entries follow with theirs, the row's apart from the list's, each with a mnemonic of
// its own, and drawn disabled while the owner says they cannot act.
TEST_F(ToolkitKeyboardTest, TheContextMenuOffersTheRowsControlsWithTheirKeys)
{
    struct Case {
        int row;
        bool rescanEnabled;
        bool ticked;
    };
    for (const Case c : {Case{0, true, true}, Case{2, false, false}}) {  // alpha; gamma is not installed
        SCOPED_TRACE(c.row);
        owner.setValues.clear();
        // The owner declares these two unable to act; they are the entries expected in parentheses
        // below.
        owner.disabledActions = {"showInFolder:", "copyPath:"};
        tree->setCurrentIndex(cell(c.row, "name"));
        QTest::keySequence(tree, QKeySequence(Qt::SHIFT | Qt::Key_F10));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> entries = menu->actions();
        // Guards the fixed indices used next.
        ASSERT_GE(entries.size(), 5);
        EXPECT_EQ(entries[0]->text(), "&Rescan");
        EXPECT_EQ(entries[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        EXPECT_EQ(entries[0]->isEnabled(), c.rescanEnabled);
        EXPECT_EQ(entries[1]->text(), "&On");
        EXPECT_EQ(entries[1]->shortcut(), QKeySequence(Qt::Key_Space));
        EXPECT_EQ(entries[1]->isChecked(), c.ticked);
        EXPECT_TRUE(entries[2]->isSeparator());
        QStringList shown;  // "-" for a separator, "(…)" around a disabled entry
        QSet<QChar> mnemonics;
        for (const QAction* entry : entries) {
            if (entry->isSeparator()) {
                shown << "-";
                continue;
            }
            // The letter after "&" is the mnemonic. In "Rescan &Selected" the "&" is at 7, so the
            // character at 8 is stored as "s"; lower case makes "S" and "s" count as the same key.
            const qsizetype amp = entry->text().indexOf(u'&');
            ASSERT_GE(amp, 0) << entry->text().toStdString() << " has no mnemonic";
            EXPECT_FALSE(mnemonics.contains(entry->text()[amp + 1].toLower())) << entry->text().toStdString();
            mnemonics.insert(entry->text()[amp + 1].toLower());
            shown << (entry->isEnabled() ? entry->text() : "(" + entry->text() + ")");
        }
        // mid(3) skips Rescan, On and the separator, which were checked one by one above.
        EXPECT_EQ(shown.mid(3),
            QStringList({"Rescan &Selected", "Show &Last Report", "His&tory…", "(Show in &Folder)",
                "(&Copy Path)", "-", "&Export List…", "Restore C&hoices…"}));
        const auto report = std::find_if(entries.begin(), entries.end(),
            [](const QAction* a) { return a->text() == "Show &Last Report"; });
        ASSERT_NE(report, entries.end());
        EXPECT_EQ((*report)->shortcut(), QKeySequence(Qt::Key_Return));
        // Triggering On must report the opposite of the row's state: false for alpha, which is
        // ticked, and true for gamma.
        entries[1]->trigger();
        ASSERT_EQ(owner.setValues.size(), 1u);
        EXPECT_EQ(owner.setValues[0].column, "checkbox");
        EXPECT_EQ(owner.setValues[0].value, ObjectValue(!c.ticked));
        menu->close();
        QApplication::processEvents();
        // Carries out pending deleteLater() calls, which processEvents() may leave waiting when
        // called from here, so that the tree's actions are read after the menu's clean-up.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The tree's actions carry the shortcuts, and a disabled action ignores its key. Opening a
        // menu on gamma must therefore not leave Rescan disabled for other rows.
        for (const QAction* entry : tree->actions())
            EXPECT_TRUE(entry->isEnabled())
                << entry->text().toStdString() << " stays disabled after its menu";
    }
    owner.disabledActions.clear();
}

TEST_F(ToolkitKeyboardTest, CtrlWAndCtrlQCloseTheMainWindowAsItsCloseButtonDoes)
{
    for (const QKeySequence& keys :
        {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_Q)}) {
        SCOPED_TRACE(keys.toString().toStdString());
        owner.actions.clear();
        QTest::keySequence(tree, keys);
        ASSERT_EQ(owner.actions.size(), 1u);
        EXPECT_EQ(owner.actions[0].first, "quit:");
        // The sender is the window's toolkit object, the same one that closing by the window frame
        // passes on.
        EXPECT_EQ(owner.actions[0].second, owner.outlets["window"]);
    }
}

TEST_F(ToolkitKeyboardTest, TabReachesTheTableAndEveryButton)
{
    std::set<QWidget*> reached;
    for (int i = 0; i < 8; ++i) {
        // The focus is noted before each Tab, so the set holds the starting widget and the targets
        // of the first seven presses. Coming round to a widget again does no harm in a set.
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
    // Where a window centred over the main one stays on the screen (else it is fitted into it).
    const QRect screen = main->screen()->availableGeometry();
    // Filling the screen puts the main window's centre at the screen's centre, which leaves the
    // smaller windows the most room on every side.
    main->setGeometry(QRect(QPoint(0, 0), screen.size()));
    // setGeometry() places the area inside the frame, while move() places the frame itself, so
    // this brings the title bar back onto the screen.
    main->move(screen.topLeft());
    for (const char* name : {"waitWindow", "textWindow"}) {
        SCOPED_TRACE(name);
        auto* window = owner.outlet<Window>(name);
        QWidget* widget = widgetOf(window);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->windowFlags().testFlag(Qt::Dialog));
        // The native window has to exist before the first showing, since the transient parent is a
        // link between native windows.
        ASSERT_NE(widget->windowHandle(), nullptr);
        EXPECT_EQ(widget->windowHandle()->transientParent(), main->windowHandle());
        window->makeKeyAndOrderFront(nullptr);
        const QPoint offset = widget->geometry().center() - main->frameGeometry().center();
        // manhattanLength() is |dx| + |dy|, so being off by one pixel both ways (2) passes as
        // rounding, and by two and one (3) fails.
        EXPECT_LE(offset.manhattanLength(), 2);
        window->close();
    }
    auto* log = qobject_cast<QPlainTextEdit*>(widgetOf(owner.outlets["textField"]));
    ASSERT_NE(log, nullptr);
    // Long lines wrap at the editor's edge instead of running out of sight.
    EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(ToolkitLayoutTest, TheKeyboardStartsInTheTable)
{
    // The base fixture is used on purpose: ToolkitKeyboardTest focuses the tree itself and would
    // hide a wrong start. QWidget::focusWidget() names the window's focus child even while the
    // window is inactive.
    EXPECT_EQ(widgetOf(owner.outlets["window"])->focusWidget(), tree);
}

// A layout larger than the screen (a small one, or a scaled one) opens within it, so that no
// button is cut off.
TEST_F(ToolkitLayoutTest, TheFirstWindowFitsTheScreensAvailableArea)
{
    QWidget* main = widgetOf(owner.outlets["window"]);
    ASSERT_TRUE(main->isVisible());
    const QRect available = main->screen()->availableGeometry();
    // On a screen at least this wide the layout would fit without being adjusted, and the check
    // below would prove nothing.
    ASSERT_LT(available.width(), 820) << "the test screen is wider than the layout";
    EXPECT_TRUE(available.contains(main->geometry()))
        << main->geometry().x() << "," << main->geometry().y() << " " << main->geometry().width() << "x"
        << main->geometry().height();
}

TEST_F(ToolkitKeyboardTest, TheLogWindowClosesWithEscapeAndCtrlW)
{
    auto* log = owner.outlet<Window>("textWindow");
    ASSERT_NE(log, nullptr);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(keys.toString().toStdString());
        log->makeKeyAndOrderFront(nullptr);
        // Window shortcuts act in the active window, so the log has to be that one before the keys
        // are sent.
        QApplication::setActiveWindow(widgetOf(log));
        owner.actions.clear();
        QTest::keySequence(widgetOf(owner.outlets["textField"]), keys);
        EXPECT_FALSE(log->isVisible());
        // Ctrl+W closes the main window as well; a "quit:" here would mean that the key reached
        // the wrong window.
        EXPECT_TRUE(owner.actions.empty()) << "the main window was asked to close";
    }
}

// Lines that report a failure are bold and in a colour that keeps 4.5:1 against the log's
// background, light or dark; the other lines stay as they were.
TEST_F(ToolkitLayoutTest, FailingLinesStandOutReadablyInLightAndDarkPalettes)
{
    auto* view = owner.outlet<TextView>("textField");
    auto* editor = qobject_cast<QPlainTextEdit*>(widgetOf(view));
    ASSERT_NE(editor, nullptr);
    for (const auto& [base, text] : {std::pair{QColor(Qt::white), QColor(Qt::black)},
             std::pair{QColor(0x20, 0x20, 0x20), QColor(0xe0, 0xe0, 0xe0)}}) {
        SCOPED_TRACE(base.name().toStdString());
        QPalette palette = editor->palette();
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, text);
        editor->setPalette(palette);
        // The markers are given before the text. The third line, "VAL_ERROR: cannot run", shows
        // that a marker need not stand at the start of a line.
        view->setMarkedLines({"FAIL", "ERROR"});
        view->setString("checked aufx gain acme\nFAIL  instance: no instance\nVAL_ERROR: cannot run\n");
        // Setting the font over the whole text must keep the bold weight and the colour of the
        // marked lines.
        view->setFont(userFixedPitchFontOfSize(9));  // as the log is shown: after the text
        const QTextDocument* doc = editor->document();
        for (int line = 0; line < 3; ++line) {
            SCOPED_TRACE(line);
            QTextCursor inside(doc->findBlockByNumber(line));
            // charFormat() describes the character before the cursor, so the cursor moves one to
            // the right to read the line's first character.
            inside.movePosition(QTextCursor::Right);
            const QTextCharFormat drawn = inside.charFormat();
            const bool marked = line > 0;
            EXPECT_EQ(drawn.fontWeight() == QFont::Bold, marked);
            if (marked) {
                EXPECT_GE(contrastRatio(drawn.foreground().color(), base), 4.5);
            }
        }
    }
}
