// SPDX-License-Identifier: MIT
#pragma once
// Table cells and columns. A column draws every row with its one data cell; the cell's enabled
// state is read right after each value request, so the data source can set it per row.

#include <memory>
#include <string>

#include "Object.h"

namespace toolkit {

class Cell : public Object {
public:
    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }

private:
    bool mEnabled = true;
};

// A plain text cell; the default data cell of a column.
class TextFieldCell : public Cell { };

// The styled-controls library's button cell.
class ButtonCell : public Cell {
public:
    enum ButtonType { kPushButton = 1, kCheckBox = 2 };
    enum ImagePosition { kNoImage = 0, kImageOnly = 1 };

    static std::shared_ptr<ButtonCell> create() { return std::make_shared<ButtonCell>(); }

    void setButtonType(int type) { mButtonType = type; }
    int buttonType() const { return mButtonType; }
    void setTitle(std::string title) { mTitle = std::move(title); }
    const std::string& title() const { return mTitle; }
    void setImagePosition(int position) { mImagePosition = position; }
    int imagePosition() const { return mImagePosition; }

private:
    int mButtonType = kPushButton;
    std::string mTitle;
    int mImagePosition = kNoImage;
};

class TableColumn : public Object {
public:
    TableColumn(std::string identifier, std::string title)
        : mIdentifier(std::move(identifier)),
          mTitle(std::move(title)),
          mDataCell(std::make_shared<TextFieldCell>())
    { }

    const std::string& identifier() const { return mIdentifier; }
    const std::string& title() const { return mTitle; }
    Cell& dataCell() const { return *mDataCell; }
    void setDataCell(std::shared_ptr<Cell> cell)
    {
        if (cell)
            mDataCell = std::move(cell);
    }

private:
    std::string mIdentifier;
    std::string mTitle;
    std::shared_ptr<Cell> mDataCell;
};

}  // namespace toolkit
