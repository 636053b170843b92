// SPDX-License-Identifier: MIT
#pragma once
// A text view over QPlainTextEdit or QTextEdit. Texts are UTF-8.

#include <QPointer>

#include "Controls.h"
#include "QtBacked.h"

class QTextDocument;

namespace toolkit {

class QtTextView : public TextView, public QtBacked {
public:
    explicit QtTextView(QWidget* editor);  // a QPlainTextEdit or a QTextEdit
    void setString(const std::string& text) override;
    std::string string() const override;
    void setFont(const Font& font) override;
    void setMarkedLines(std::vector<std::string> words) override;
    QWidget* widget() const override { return mEditor; }

private:
    QTextDocument* document() const;
    void markLines();
    QPointer<QWidget> mEditor;
    QStringList mMarkedWords;
};

}  // namespace toolkit
