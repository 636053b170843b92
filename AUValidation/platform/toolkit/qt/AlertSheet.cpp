// SPDX-License-Identifier: MIT
#include "AlertSheet.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <map>
#include <memory>

#include "DialogAccessible.h"
#include "OwnerGate.h"
#include "QtBacked.h"
#include "QtWindow.h"

namespace toolkit {

namespace {

// The listed lines go below the message, in the text's column, in a list a few lines high:
// the box's button row moves down one row to make room.
void addList(QMessageBox& box, const std::vector<std::string>& items)
{
    // The grid and the text label are parts QMessageBox makes for itself, found by layout type and
    // by Qt's own object name. If one of the three is not found, the box stays as it was and opens
    // without the list.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* buttons = box.findChild<QDialogButtonBox*>();
    const auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (grid == nullptr || buttons == nullptr || text == nullptr)
        return;
    auto* list = new QListWidget(&box);
    list->setObjectName(QStringLiteral("alertList"));
    for (const std::string& item : items)
        list->addItem(QString::fromStdString(item));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Three items give a list three rows high; twenty give eight rows and a scroll bar. The caller
    // passes at least one item, so row 0 exists to be measured on the next line.
    const int rows = std::min<int>(static_cast<int>(items.size()), 8);
    list->setFixedHeight(rows * list->sizeHintForRow(0) + 2 * list->frameWidth() + 2);
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    // Only row and column matter from this call: the spans are overwritten by the second one, so
    // the columnSpan used below is the button row's.
    grid->getItemPosition(grid->indexOf(text), &row, &column, &rowSpan, &columnSpan);
    int buttonRow = 0;
    int buttonColumn = 0;
    grid->getItemPosition(grid->indexOf(buttons), &buttonRow, &buttonColumn, &rowSpan, &columnSpan);
    // Taking the button box out of the grid neither hides nor deletes it. If it stood in row 3,
    // the list now takes row 3 and the buttons go to row 4.
    grid->removeWidget(buttons);
    grid->addWidget(list, buttonRow, column, 1, 1);
    grid->addWidget(buttons, buttonRow + 1, buttonColumn, 1, columnSpan);
}

}  // namespace

// A window-modal message box opened with open(), so this returns before the user answers.
void beginAlertSheet(const AlertSheet& sheet, Window* docWindow)
{
    QWidget* parent = widgetOf(docWindow);
    auto* box = new QMessageBox(parent);
    // The finished handler still needs the box after it has closed, so closing must not delete it;
    // the deleteLater below does.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    markModalForAssistiveTools(*box);
    box->setIcon(QMessageBox::Warning);
    QString windowTitle = QString::fromStdString(sheet.windowTitle);
    if (windowTitle.isEmpty() && parent != nullptr)
        windowTitle = parent->window()->windowTitle();
    if (windowTitle.isEmpty())
        windowTitle = QCoreApplication::applicationName();
    box->setWindowTitle(windowTitle);
    // The statement in the body, in bold, as the desktop's own alerts show it.
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(sheet.title));
    box->setInformativeText(QString::fromStdString(sheet.message));
    if (auto* statement = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        QFont bold = statement->font();
        bold.setBold(true);
        statement->setFont(bold);
    }
    // Qt creates this label only for a non-empty informative text, so it is looked up after the
    // message is set and may be null.
    if (auto* message = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        message->setTextFormat(Qt::PlainText);
    box->setAccessibleName(windowTitle);
    box->setAccessibleDescription(
        QString::fromStdString(sheet.title + (sheet.message.empty() ? "" : "\n" + sheet.message)));

    // Shared, because the finished handler needs the map after this function has returned.
    auto codes = std::make_shared<std::map<QAbstractButton*, int>>();
    QPushButton* defaultButton
        = box->addButton(sheet.defaultButton ? QString::fromStdString(*sheet.defaultButton)
                                             : QCoreApplication::translate("AlertSheet", "OK"),
            QMessageBox::AcceptRole);
    (*codes)[defaultButton] = kAlertDefaultReturn;
    // Escape goes to the last button added below, while Return moves off the default one only for
    // a destructive sheet. With all three buttons, Escape answers -1; Return answers 1, or -1 when
    // destructive. With the default button alone, both answer 1.
    QPushButton* keyboardDefault = defaultButton;
    QAbstractButton* escapeButton = defaultButton;
    int escapeCode = kAlertDefaultReturn;
    if (sheet.alternateButton) {
        QPushButton* b
            = box->addButton(QString::fromStdString(*sheet.alternateButton), QMessageBox::DestructiveRole);
        (*codes)[b] = kAlertAlternateReturn;
        escapeButton = b;
        escapeCode = kAlertAlternateReturn;
        if (sheet.destructive)
            keyboardDefault = b;
    }
    if (sheet.otherButton) {
        QPushButton* b = box->addButton(QString::fromStdString(*sheet.otherButton), QMessageBox::RejectRole);
        (*codes)[b] = kAlertOtherReturn;
        escapeButton = b;
        escapeCode = kAlertOtherReturn;
        if (sheet.destructive)
            keyboardDefault = b;
    }
    box->setDefaultButton(keyboardDefault);
    box->setEscapeButton(escapeButton);

    QCheckBox* suppression = nullptr;
    if (sheet.suppressionButton) {
        suppression = new QCheckBox(QString::fromStdString(*sheet.suppressionButton), box);
        box->setCheckBox(suppression);
    }
    // Done after the check box is set, since setCheckBox makes the message box build its grid
    // anew.
    if (!sheet.listedItems.empty())
        addList(*box, sheet.listedItems);

    // Copied, because the caller's sheet may be gone by the time the user answers.
    auto didEnd = sheet.didEnd;
    auto suppressionDidEnd = sheet.suppressionDidEnd;
    void* context = sheet.contextInfo;
    QObject::connect(box, &QMessageBox::finished, box,
        [box, codes, escapeCode, didEnd, suppressionDidEnd, suppression, context](int) {
            // A box that ends without one of the mapped buttons clicked counts as Escape.
            const auto found = codes->find(box->clickedButton());
            const int code = found != codes->end() ? found->second : escapeCode;
            const bool suppressed = suppression != nullptr && suppression->isChecked();
            // The sheet has closed: its answer is not lost in a wait, only told once it is over.
            callOwner(
                box, HeldDuringWait::UntilDone, [box, code, didEnd, suppressionDidEnd, suppressed, context] {
                    // This only queues the deletion, so the box outlives both callbacks, and it is
                    // deleted even when neither is set.
                    box->deleteLater();
                    if (suppressionDidEnd)
                        suppressionDidEnd(suppressed);
                    if (didEnd) {
                        // This wrapper lives only for the call, so didEnd must not keep the
                        // pointer.
                        QtWindow sheetWindow(box);
                        didEnd(&sheetWindow, code, context);
                    }
                });
        });
    box->open();
    // The box sizes itself to its texts; on a small or scaled screen it must still fit.
    fitIntoScreen(*box);
}

}  // namespace toolkit
