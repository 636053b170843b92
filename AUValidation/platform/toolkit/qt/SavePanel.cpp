// SPDX-License-Identifier: MIT
#include "SavePanel.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "QtBacked.h"

namespace toolkit {

// Asks the user for a file to save to and returns its path, or nothing when the dialog is
// cancelled. Filters and default suffix come from the panel's kinds, whose order links a filter to
// its extension. The call blocks in exec, which keeps the panel and dialog alive for the lambda
// that refers to them.
std::optional<std::string> runSavePanel(const SavePanel& panel, Window* docWindow)
{
    // Qt's own dialog: the same on every desktop, and one that a test can answer.
    QFileDialog dialog(widgetOf(docWindow), QString::fromStdString(panel.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const SavePanel::FileKind& kind : panel.kinds)
        filters << QStringLiteral("%1 (*.%2)")
                       .arg(QString::fromStdString(kind.label), QString::fromStdString(kind.extension));
    dialog.setNameFilters(filters);
    // The suffix completes a name typed without one: with "txt", "report" becomes "report.txt".
    // The first kind applies until another is picked.
    if (!panel.kinds.empty())
        dialog.setDefaultSuffix(QString::fromStdString(panel.kinds.front().extension));
    // The default suffix follows the kind the user picks.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &panel, filters](const QString& filter) {
            const qsizetype at = filters.indexOf(filter);
            if (at >= 0 && static_cast<std::size_t>(at) < panel.kinds.size())
                dialog.setDefaultSuffix(
                    QString::fromStdString(panel.kinds[static_cast<std::size_t>(at)].extension));
        });
    const QString suggested = QString::fromStdString(panel.suggestedName);
    // A bare name is placed in the home directory; an absolute path is kept.
    dialog.selectFile(QDir::isAbsolutePath(suggested) ? suggested : QDir::home().filePath(suggested));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace toolkit
