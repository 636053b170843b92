// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

#include "AlertSheet.h"
#include "QtWindow.h"

using namespace toolkit;

namespace {

// The start values tell a missing callback from a real one: 99 is none of the codes 1, 0 and -1
// that the tests expect.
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

    // The callback keeps a reference to ending, so ending must outlive the sheet. Counting the
    // calls instead of setting a flag lets a second call show up.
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

    // Hidden boxes are skipped, since a box that has ended can still be a child of doc.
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

    // Declared before docWindow and so destroyed after it, because docWindow is built on this
    // widget's raw pointer.
    std::unique_ptr<QWidget> doc;
    std::unique_ptr<QtWindow> docWindow;
};

}  // namespace

TEST_F(ToolkitAlertSheetTest, EachButtonEndsTheSheetWithItsCode)
{
    // The default, alternate and other buttons end the sheet with 1, 0 and -1, in that order.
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
    // With OK as the only button, rejecting the box ends it with the default button's code, 1, not
    // with the -1 of a third button.
    box->reject();  // Escape
    EXPECT_EQ(ending.calls, 1);
    EXPECT_EQ(ending.code, 1);
}

TEST_F(ToolkitAlertSheetTest, SheetWithoutEndCallbackJustCloses)
{
    // didEnd stays unset, so the click has to close the box without a callback to call.
    AlertSheet sheet;
    sheet.defaultButton = "Ok";
    beginAlertSheet(sheet, docWindow.get());
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    buttonTitled(box, "Ok")->click();
    EXPECT_FALSE(box->isVisible());
}

// A window title holds a few words, never the sentence; the sentence and the message are the
// box's body. A destructive question keeps Return off its default button, tells whether "Don't
// ask again" was ticked, and assistive tools read the box as a modal alert.
TEST_F(ToolkitAlertSheetTest, TheQuestionIsInTheBodyUnderAShortWindowTitle)
{
    doc->setWindowTitle("Main");
    struct Case {
        const char* windowTitle;
        bool destructive;
        bool tick;
        const char* expectedTitle;
        int returnCode;  // of Return
    };
    for (const Case& c : {Case{"Rescan All", true, true, "Rescan All", kAlertOtherReturn},
             Case{"", false, false, "Main", kAlertDefaultReturn}}) {
        SCOPED_TRACE(c.expectedTitle);
        Ending ending;
        AlertSheet sheet = sheetRecordingInto(ending);
        sheet.windowTitle = c.windowTitle;
        sheet.title = "Rescan every component and switch the 3 that are off on again?";
        sheet.message = "The list is cleared & saved.";
        sheet.defaultButton = "Rescan All";
        sheet.otherButton = "Cancel";
        sheet.destructive = c.destructive;
        sheet.suppressionButton = "Don't ask again";
        std::optional<bool> suppressed;
        sheet.suppressionDidEnd = [&](bool ticked) {
            EXPECT_EQ(ending.calls, 0) << "told before the sheet's end";
            suppressed = ticked;
        };
        beginAlertSheet(sheet, docWindow.get());
        QMessageBox* box = openBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), c.expectedTitle);
        EXPECT_TRUE(box->text().contains("switch the 3 that are off")) << box->text().toStdString();
        EXPECT_EQ(box->informativeText(), "The list is cleared & saved.");
        const auto* statement = box->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(statement, nullptr);
        EXPECT_TRUE(statement->font().bold());
        ASSERT_NE(box->checkBox(), nullptr);
        EXPECT_EQ(box->checkBox()->text(), "Don't ask again");
        box->checkBox()->setChecked(c.tick);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(accessible, nullptr);
        EXPECT_TRUE(accessible->state().modal);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.expectedTitle);
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(ending.calls, 1);
        EXPECT_EQ(ending.code, c.returnCode);
        EXPECT_EQ(suppressed, std::optional<bool>(c.tick));
    }
}

TEST_F(ToolkitAlertSheetTest, ListedItemsAreShownInAListOfTheirOwn)
{
    Ending ending;
    AlertSheet sheet = sheetRecordingInto(ending);
    sheet.title = "These components are not in the list now:";
    for (int i = 0; i < 30; ++i)
        sheet.listedItems.push_back("Component " + std::to_string(i) + " (Acme)");
    beginAlertSheet(sheet, docWindow.get());
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    auto* list = box->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 30);
    EXPECT_EQ(list->item(29)->text(), "Component 29 (Acme)");
    QApplication::processEvents();
    EXPECT_TRUE(list->isVisible());
    // A few rows high, so a long list scrolls rather than making the box taller than a screen.
    EXPECT_LT(list->height(), 12 * list->sizeHintForRow(0));
    EXPECT_FALSE(box->text().contains("Component 0")) << "the items are not in the statement";
    box->buttons().front()->click();
    EXPECT_EQ(ending.calls, 1);
}
