// SPDX-License-Identifier: MIT
#include "QtTextView.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

#include "ReadableColor.h"
#include "TextFromBytes.h"

namespace toolkit {

// Puts text, font and line marks on the document of either editor type, which document() finds so
// that the rest need not tell them apart. Marks are character formats in the document rather than
// state of the view, so setString, setFont and setMarkedLines each end in markLines to apply them
// again from the kept words.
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
    markLines();
}

std::string QtTextView::string() const
{
    const QTextDocument* doc = document();
    // The result is UTF-8 whatever setString was given: a lone byte 0xE9, shown as é, comes back
    // as the two bytes C3 A9.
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
    markLines();  // the font above replaced their weight
}

void QtTextView::setMarkedLines(std::vector<std::string> words)
{
    mMarkedWords.clear();
    for (const std::string& word : words)
        mMarkedWords << QString::fromStdString(word);
    markLines();
}

void QtTextView::markLines()
{
    QTextDocument* doc = document();
    if (doc == nullptr || mMarkedWords.isEmpty())
        return;
    QTextCharFormat marked;
    marked.setFontWeight(QFont::Bold);
    // The colour is worked out against the editor's present base colour, so it reads on light and
    // dark palettes alike.
    marked.setForeground(readableAlertColor(mEditor->palette().color(QPalette::Base)));
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        // One word found anywhere in the line is enough; case matters.
        const bool stands = std::any_of(mMarkedWords.begin(), mMarkedWords.end(),
            [&](const QString& word) { return line.contains(word); });
        if (!stands)
            continue;
        QTextCursor cursor(block);
        // Keeping the anchor at the block's start selects the whole line, and merging changes only
        // weight and colour, leaving the font's family and size.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(marked);
    }
}

}  // namespace toolkit
