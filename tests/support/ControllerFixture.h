// SPDX-License-Identifier: MIT
#pragma once
// Starts the controller on the real window layout, in a temporary home.

#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CacheEntry.h"
#include "CacheTable.h"
#include "Columns.h"
#include "Controls.h"
#include "Globals.h"
#include "MyTableController.h"
#include "Nib.h"
#include "QtBacked.h"
#include "TestHome.h"

// Runs a real controller against the loaded layouts and lets a test act on it. startController has
// to come first, because the other helpers go through the controller and layout it makes. Table
// helpers call the controller's outline view methods directly with the real view and column, while
// selection and alert sheets go through the Qt widgets. TearDown closes leftover message boxes,
// drops layout and controller, and resets the globals xmlData and settingsChanged, which would
// otherwise carry over into the next test.
class ControllerFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Sheets and windows of this test must not answer for the next one.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                box->done(QMessageBox::Cancel);
        // The layout goes before the controller, which it refers to as its owner.
        mNib.reset();
        mController.reset();
        xmlData = nullptr;
        settingsChanged = false;
    }

    // Loads the layout, which connects the outlets and runs awakeFromNib.
    void startController()
    {
        toolkit::resetTerminateRequest();
        mNib.reset();  // a layout of an earlier start refers to its owner
        mController = std::make_unique<MyTableController>();
        std::vector<std::string> layouts;
        for (const char* name : {"MainMenu.ui", "ValidationLog.ui", "WaitWindow.ui"})
            layouts.push_back(std::string(AUV_LAYOUT_DIR) + "/" + name);
        mNib = toolkit::loadNib(layouts, *mController);
        // A failed ASSERT returns from startController only; the calling test runs on unless it
        // checks HasFatalFailure().
        ASSERT_NE(mNib, nullptr);
        // The layouts name only outlets and actions that the controller has.
        EXPECT_EQ(mNib->unknownNames(), std::vector<std::string>{});
    }

    MyTableController& controller() { return *mController; }
    template <typename T> T& outlet(const char* name)
    {
        auto* object = dynamic_cast<T*>(mNib->objectNamed(name));
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    toolkit::OutlineView& view() { return outlet<toolkit::OutlineView>("outlineView"); }
    toolkit::TableColumn& column(std::string_view identifier)
    {
        return *view().tableColumnWithIdentifier(identifier);
    }

    // A null item stands for the top level, so this counts the root rows as the controller
    // presents them now.
    std::int32_t rowCount() { return controller().outlineViewNumberOfChildrenOfItem(view(), nullptr); }
    toolkit::Item row(std::int32_t index)
    {
        return controller().outlineViewChildOfItem(view(), index, nullptr);
    }
    plist::Dictionary& entryAt(std::int32_t index) { return entryOfItem(row(index)); }
    toolkit::ObjectValue cell(std::string_view identifier, toolkit::Item item)
    {
        return controller().outlineViewObjectValueForTableColumnByItem(view(), column(identifier), item);
    }
    // Hands the value straight to the controller, so the view's own editing steps and the cell's
    // enabled state play no part.
    void edit(std::string_view identifier, toolkit::Item item, toolkit::ObjectValue value)
    {
        controller().outlineViewSetObjectValueForTableColumnByItem(view(), value, column(identifier), item);
    }
    // Follows the order and selection of rows the controller presents, unlike itemNamed, which
    // searches the cache's table. An entry without a string name shows as "?".
    std::vector<std::string> tableNames()
    {
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < rowCount(); ++i) {
            const plist::Value* value = entryAt(i).find(entry::kAUName);
            const std::string* name = value != nullptr ? value->asString() : nullptr;
            names.push_back(name != nullptr ? *name : "?");
        }
        return names;
    }

    // An entry of the cache's table by name, whatever the table shows.
    toolkit::Item itemNamed(const std::string& name)
    {
        // Names need not be unique: the first match in table order wins. With no table or no match
        // the test is marked as failed and null comes back, which the outline view methods take as
        // the top level.
        if (const plist::ArrayRef table = audioUnitTable())
            for (std::size_t i = 0; i < table->size(); ++i) {
                const plist::Value* found = entryOfItem(itemOf(table->at(i))).find(entry::kAUName);
                if (found != nullptr && found->asString() != nullptr && *found->asString() == name)
                    return itemOf(table->at(i));
            }
        ADD_FAILURE() << "no entry " << name;
        return nullptr;
    }
    QWidget* widget(const char* name) { return toolkit::widgetOf(&outlet<toolkit::Object>(name)); }
    QTreeView* tree() { return toolkit::treeViewOf(&view()); }
    // Selects the shown top-level rows at these positions, as Ctrl-clicks would.
    void selectRows(const std::vector<int>& rows)
    {
        // Clearing first makes the result exactly the given rows. Select adds to what is selected,
        // and Rows widens the index in column 0 to the whole row, so {0, 2} ends with rows 0 and 2
        // selected and row 1 not.
        tree()->selectionModel()->clear();
        for (const int at : rows)
            tree()->selectionModel()->select(
                tree()->model()->index(at, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The open alert sheet, if any.
    static QMessageBox* openSheet()
    {
        // The visibility test matters because a box already answered can stay among the top-level
        // widgets, hidden, until it is deleted.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible())
                return box;
        return nullptr;
    }
    // Rescan All, answering its question (asked while components are switched off).
    void rescanAllAnswering(const char* answer = "Rescan All")
    {
        // The question is looked for once rescanAll has returned. Its title is compared first, so
        // that a different alert is left open for the test to inspect. The answer is a key for
        // localizedString, not the text on the button.
        controller().rescanAll(nullptr);
        QMessageBox* question = openSheet();
        if (question != nullptr
            && question->windowTitle().toStdString() == toolkit::localizedString("Rescan All"))
            pressSheetButton(question, QString::fromStdString(toolkit::localizedString(answer)));
    }
    static void pressSheetButton(QMessageBox* box, const QString& text)
    {
        // The whole text has to match, including any '&' that marks a shortcut. The loop is left
        // right after the click, since the click can close the box whose buttons are being walked.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == text) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    // Declared before the controller and the layout, so the temporary home exists before them and
    // is removed after them.
    TestHome home;

private:
    // Declared before mNib so that plain destruction, too, drops the layout first.
    std::unique_ptr<MyTableController> mController;
    std::unique_ptr<toolkit::Nib> mNib;
};
