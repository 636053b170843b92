// SPDX-License-Identifier: MIT
#pragma once
// The utility's real window layouts loaded with a fake owner, the button cells installed as
// the controller installs them at start-up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

#include "Cells.h"
#include "Controls.h"
#include "FakeOwner.h"
#include "Nib.h"
#include "OutlineModel.h"
#include "QtBacked.h"

inline std::vector<std::string> utilityLayoutFiles()
{
    const std::string dir = AUV_LAYOUT_DIR;
    return {dir + "/MainMenu.ui", dir + "/ValidationLog.ui", dir + "/WaitWindow.ui"};
}

class ToolkitLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nib = toolkit::loadNib(utilityLayoutFiles(), owner);
        ASSERT_TRUE(nib);
        view = owner.outlet<toolkit::OutlineView>("outlineView");
        ASSERT_NE(view, nullptr);
        tree = toolkit::treeViewOf(view);
        ASSERT_NE(tree, nullptr);
        model = qobject_cast<toolkit::OutlineModel*>(tree->model());
        ASSERT_NE(model, nullptr);
    }

    void installButtonCells()
    {
        auto box = toolkit::ButtonCell::create();
        box->setButtonType(toolkit::ButtonCell::kCheckBox);
        box->setImagePosition(toolkit::ButtonCell::kImageOnly);
        view->tableColumnWithIdentifier("checkbox")->setDataCell(box);
        auto rescan = toolkit::ButtonCell::create();
        rescan->setButtonType(toolkit::ButtonCell::kPushButton);
        rescan->setTitle("Rescan");
        view->tableColumnWithIdentifier("rescan")->setDataCell(rescan);
        view->reloadData();
    }
    // The button cells installed and the main window shown and laid out, as a user sees it.
    void showWithButtonCells()
    {
        installButtonCells();
        toolkit::widgetOf(owner.outlets["window"])->show();
        QApplication::processEvents();  // lay the shown window out once (test only)
    }

    // The model index of a top-level row (or a child of one) in the column with that identifier.
    QModelIndex cell(int row, const std::string& identifier, int childRow = -1) const
    {
        const int column = view->columnWithIdentifier(identifier);
        const int logical = tree->header()->logicalIndex(column);
        if (childRow < 0)
            return model->index(row, logical);
        return model->index(childRow, logical, model->index(row, 0));
    }

    FakeOwner owner;  // outlives the layout
    std::unique_ptr<toolkit::Nib> nib;
    toolkit::OutlineView* view = nullptr;
    QTreeView* tree = nullptr;
    toolkit::OutlineModel* model = nullptr;
};
