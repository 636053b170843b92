// SPDX-License-Identifier: MIT
#include "AlertSheet.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>
#include <memory>

#include "OwnerGate.h"
#include "QtBacked.h"
#include "QtWindow.h"

namespace toolkit {

// A window-modal message box opened with open(), so this returns before the user answers.
void beginAlertSheet(const AlertSheet& sheet, Window* docWindow)
{
    QWidget* parent = widgetOf(docWindow);
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QString::fromStdString(sheet.title));
    box->setText(QString::fromStdString(sheet.title));
    box->setInformativeText(QString::fromStdString(sheet.message));

    auto codes = std::make_shared<std::map<QAbstractButton*, int>>();
    QPushButton* defaultButton
        = box->addButton(sheet.defaultButton ? QString::fromStdString(*sheet.defaultButton)
                                             : QCoreApplication::translate("AlertSheet", "OK"),
            QMessageBox::AcceptRole);
    (*codes)[defaultButton] = kAlertDefaultReturn;
    box->setDefaultButton(defaultButton);
    QAbstractButton* escapeButton = defaultButton;
    int escapeCode = kAlertDefaultReturn;
    if (sheet.alternateButton) {
        QPushButton* b
            = box->addButton(QString::fromStdString(*sheet.alternateButton), QMessageBox::DestructiveRole);
        (*codes)[b] = kAlertAlternateReturn;
        escapeButton = b;
        escapeCode = kAlertAlternateReturn;
    }
    if (sheet.otherButton) {
        QPushButton* b = box->addButton(QString::fromStdString(*sheet.otherButton), QMessageBox::RejectRole);
        (*codes)[b] = kAlertOtherReturn;
        escapeButton = b;
        escapeCode = kAlertOtherReturn;
    }
    box->setEscapeButton(escapeButton);

    auto didEnd = sheet.didEnd;
    void* context = sheet.contextInfo;
    QObject::connect(box, &QMessageBox::finished, box, [box, codes, escapeCode, didEnd, context](int) {
        const auto found = codes->find(box->clickedButton());
        const int code = found != codes->end() ? found->second : escapeCode;
        // The sheet has closed: its answer is not lost in a wait, only told once it is over.
        callOwner(box, HeldDuringWait::UntilDone, [box, code, didEnd, context] {
            box->deleteLater();
            if (didEnd) {
                QtWindow sheetWindow(box);
                didEnd(&sheetWindow, code, context);
            }
        });
    });
    box->open();
}

}  // namespace toolkit
