// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <memory>

#include "AlertSheet.h"
#include "QtWindow.h"

using namespace toolkit;

namespace {

struct Ending {
    int calls = 0;
    int code = 99;
    void* context = nullptr;
    Window* sheet = nullptr;
};

class ToolkitAlertSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = std::make_unique<QWidget>();
        doc->show();
        docWindow = std::make_unique<QtWindow>(doc.get());
    }

    AlertSheet sheetRecordingInto(Ending& ending)
    {
        AlertSheet sheet;
        sheet.didEnd = [&ending](Window* s, int code, void* context) {
            ++ending.calls;
            ending.code = code;
            ending.context = context;
            ending.sheet = s;
        };
        return sheet;
    }

    QMessageBox* openBox() const
    {
        for (QMessageBox* box : doc->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }

    static QAbstractButton* buttonTitled(QMessageBox* box, const QString& title)
    {
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == title)
                return b;
        }
        return nullptr;
    }

    std::unique_ptr<QWidget> doc;
    std::unique_ptr<QtWindow> docWindow;
};

}  // namespace

TEST_F(ToolkitAlertSheetTest, EachButtonEndsTheSheetWithItsCode)
{
    const std::pair<const char*, int> cases[] = {{"Save", 1}, {"Don't Save", 0}, {"Cancel", -1}};
    int context = 7;
    for (const auto& [title, code] : cases) {
        SCOPED_TRACE(title);
        Ending ending;
        AlertSheet sheet = sheetRecordingInto(ending);
        sheet.title = "Do you want to save your changes?";
        sheet.defaultButton = "Save";
        sheet.alternateButton = "Don't Save";
        sheet.otherButton = "Cancel";
        sheet.contextInfo = &context;
        beginAlertSheet(sheet, docWindow.get());

        QMessageBox* box = openBox();  // begin has returned while the sheet is up
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(ending.calls, 0);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->text(), "Do you want to save your changes?");
        EXPECT_EQ(box->buttons().size(), 3);
        ASSERT_NE(buttonTitled(box, title), nullptr);
        buttonTitled(box, title)->click();

        EXPECT_EQ(ending.calls, 1);
        EXPECT_EQ(ending.code, code);
        EXPECT_EQ(ending.context, &context);
        EXPECT_NE(ending.sheet, nullptr);
        EXPECT_FALSE(box->isVisible());
    }
}

TEST_F(ToolkitAlertSheetTest, WithoutButtonTextsTheSheetOffersOkAndEscapeIsTheDefault)
{
    Ending ending;
    AlertSheet sheet = sheetRecordingInto(ending);
    sheet.title = "Error:";
    sheet.message = "Internal data format error!";
    beginAlertSheet(sheet, docWindow.get());
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), "OK");
    EXPECT_EQ(box->informativeText(), "Internal data format error!");
    box->reject();  // Escape
    EXPECT_EQ(ending.calls, 1);
    EXPECT_EQ(ending.code, 1);
}

TEST_F(ToolkitAlertSheetTest, SheetWithoutEndCallbackJustCloses)
{
    AlertSheet sheet;
    sheet.defaultButton = "Ok";
    beginAlertSheet(sheet, docWindow.get());
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    buttonTitled(box, "Ok")->click();
    EXPECT_FALSE(box->isVisible());
}
