#include "QtTextView.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include "TextFromBytes.h"

namespace toolkit {

QtTextView::QtTextView(QWidget* editor) : mEditor(editor) { }

QTextDocument* QtTextView::document() const
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(mEditor.data()))
        return plain->document();
    if (auto* rich = qobject_cast<QTextEdit*>(mEditor.data()))
        return rich->document();
    return nullptr;
}

// A tool's output may be in any encoding: shown without loss rather than as U+FFFD.
void QtTextView::setString(const std::string& text)
{
    if (QTextDocument* doc = document())
        doc->setPlainText(textFromBytes(text));
}

std::string QtTextView::string() const
{
    const QTextDocument* doc = document();
    return doc != nullptr ? doc->toPlainText().toStdString() : std::string();
}

// The widget font covers text set later; the character formats cover text already there.
void QtTextView::setFont(const Font& font)
{
    QTextDocument* doc = document();
    if (doc == nullptr)
        return;
    QFont qfont(QString::fromStdString(font.name));
    if (font.pointSize > 0)
        qfont.setPointSizeF(font.pointSize);
    mEditor->setFont(qfont);
    doc->setDefaultFont(qfont);
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(qfont);
    all.mergeCharFormat(format);
}

}  // namespace toolkit
