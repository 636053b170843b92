// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

#include "Controls.h"
#include "QtBacked.h"
#include "QtProgressIndicator.h"
#include "QtTextView.h"
#include "QtWindow.h"

using namespace toolkit;

// Wraps plain Qt widgets in the toolkit's window, progress indicator and text view classes, drives
// them through the toolkit interface and checks the effect on the widget underneath. The font
// functions are checked by themselves and also supply the font for the text view. No layout file
// is loaded: each test creates its widget first and passes its address to the wrapper, so the
// widget outlives it.
TEST(ToolkitWindow, ClosingHidesAndItCanBeShownAgain)
{
    QWidget widget;
    QtWindow window(&widget);
    EXPECT_FALSE(window.isVisible());
    // The second round shows that close() hid the window without using it up.
    for (int round = 0; round < 2; ++round) {
        window.makeKeyAndOrderFront(nullptr);
        EXPECT_TRUE(window.isVisible());
        window.close();
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(widgetOf(&window), &widget);
}

TEST(ToolkitProgressIndicator, AnimatingIsTheBusyMode)
{
    QProgressBar bar;
    QtProgressIndicator indicator(&bar);
    indicator.setUsesThreadedAnimation(true);
    indicator.startAnimation(nullptr);
    EXPECT_TRUE(indicator.isAnimating());
    // A QProgressBar whose minimum and maximum are both 0 draws its busy animation instead of a
    // percentage.
    EXPECT_EQ(bar.maximum(), 0);
    indicator.stopAnimation(nullptr);
    EXPECT_FALSE(indicator.isAnimating());
}

// Every character of the document carries the family.
static bool allTextIn(const QTextDocument& doc, const QString& family)
{
    // A fragment is a run of text with one character format. Empty blocks have no fragments, so
    // the blank line in the test's text passes.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().font().family() != family)
                return false;
        }
    }
    return true;
}

TEST(ToolkitTextView, ReplacesAllTextAndSetsTheFontOfAllOfIt)
{
    const Font fixed = userFixedPitchFontOfSize(9);
    ASSERT_FALSE(fixed.name.empty());
    EXPECT_EQ(fixed.pointSize, 9);
    const QString family = QString::fromStdString(fixed.name);

    QPlainTextEdit plain;
    QTextEdit rich;
    // Starts with mixed formats, so that bold or serif left over from the old text would show up
    // in the family check.
    rich.setHtml("<b>bold</b> <span style='font-family:serif'>old</span>");
    for (QWidget* editor : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&rich)}) {
        SCOPED_TRACE(editor->metaObject()->className());
        QtTextView view(editor);
        view.setString("first run\nwith two lines");
        view.setString("second run\n\nVAL: done");
        EXPECT_EQ(view.string(), "second run\n\nVAL: done");
        view.setFont(fixed);
        EXPECT_EQ(editor->font().family(), family);
        EXPECT_DOUBLE_EQ(editor->font().pointSizeF(), 9);
        // The two editor classes share no base that offers document(), so the cast depends on the
        // kind.
        const QTextDocument* doc = qobject_cast<QPlainTextEdit*>(editor) != nullptr
            ? static_cast<QPlainTextEdit*>(editor)->document()
            : static_cast<QTextEdit*>(editor)->document();
        EXPECT_TRUE(allTextIn(*doc, family));
    }
}

TEST(ToolkitTextView, BytesThatAreNotUtf8ShowAsLatin1)
{
    struct Case {
        const char* bytes;
        const char* shown;  // as UTF-8
    };
    // Some literals are split because a following "e" is a hex digit and would be read as part of
    // the escape. The mixed case shows that the fallback works piece by piece: C3 B6 is valid
    // UTF-8 for "ö", while the lone F6 is taken as Latin-1.
    const Case cases[] = {
        {"Gr\xC3\xB6\xC3\x9F"
         "e \xF0\x9F\x8E\xB9",
            "Größe 🎹"},
        {"Gr\xF6\xDF"
         "e",
            "Größe"},  // Latin-1
        {"\xC3\xB6 \xF6", "ö ö"},  // both in one text
        {"\xC0\xAF \xED\xBF\xBF", "À¯ í¿¿"},  // overlong form, surrogate
        {"end \xE2\x82", "end â\u0082"},  // cut short
    };
    QPlainTextEdit editor;
    QtTextView view(&editor);
    for (const Case& c : cases) {
        view.setString(c.bytes);
        EXPECT_EQ(view.string(), c.shown) << c.bytes;
        EXPECT_FALSE(editor.toPlainText().contains(QChar::ReplacementCharacter));
    }
}

TEST(ToolkitFonts, ByFamilyNameOrNothing)
{
    EXPECT_FALSE(fontWithName("No Such Family Anywhere", 12).has_value());
    const QStringList families = QFontDatabase::families();
    if (families.isEmpty())
        GTEST_SKIP() << "no fonts installed";
    // Asked for in lower case, the family must come back in the database's own spelling.
    const auto font = fontWithName(families.first().toLower().toStdString(), 12);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->name, families.first().toStdString());
    EXPECT_EQ(font->pointSize, 12);
}
