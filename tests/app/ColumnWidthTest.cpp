// SPDX-License-Identifier: MIT
// The version and result columns at the window's default size: no text they can show is cut,
// in either language, so that a crash and a failure never look alike.

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTranslator>

#include "ButtonCellDelegate.h"
#include "CacheBuilder.h"
#include "Columns.h"
#include "ControllerFixture.h"
#include "ResultCode.h"

namespace {

class ColumnWidthTest : public ControllerFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTranslator.load(
            QStringLiteral("Localizable_%1").arg(GetParam()), QStringLiteral(AUV_APP_TEST_QM_DIR)));
        QApplication::installTranslator(&mTranslator);
        // One installed entry for every result code, each with the widest version; one gone.
        std::vector<plist::DictionaryRef> table;
        for (const result::ResultCode& row : result::kResultCodes) {
            const std::string code = "c" + std::to_string(row.code + 3);
            home.installComponent(code, "aufx", code + "xx", "acme");
            table.push_back(makeEntry({code, "Acme", compDesc("aufx", code + "xx", "acme"), row.code,
                std::nullopt, row.code == result::kPassed ? 0 : 0x00FFFFFF}));
        }
        table.push_back(makeEntry({"gone", "Acme", compDesc("aufx", "gone", "acme"), result::kPassed}));
        home.writeCache(*makeCache(table));
        home.writeMatchingChecksum();
        startController();
    }
    void TearDown() override { QApplication::removeTranslator(&mTranslator); }

    QTranslator mTranslator;
};

}  // namespace

TEST_P(ColumnWidthTest, NoResultOrVersionTextIsCutAtTheDefaultSize)
{
    QWidget* main = widget("window");
    main->show();  // at the layout's own size
    QApplication::processEvents();  // lay the shown window out once (test only)
    auto* delegate = qobject_cast<toolkit::ButtonCellDelegate*>(tree()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QAbstractItemModel* model = tree()->model();
    int checked = 0;
    for (const std::string_view identifier : {column::kVersion, column::kValidation}) {
        const int logical = tree()->header()->logicalIndex(view().columnWithIdentifier(identifier));
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, logical);
            const QString text = index.data().toString();
            SCOPED_TRACE(text.toStdString());
            QStyleOptionViewItem option;
            option.initFrom(tree()->viewport());
            option.rect = tree()->visualRect(index);
            ASSERT_GT(option.rect.width(), 0);
            EXPECT_FALSE(delegate->cutsText(option, index, text, tree()));
            // Measured apart from the fitting's own overhead: the rectangle the style draws the
            // text in, as the delegate prepares the cell, less the style's text margins; a text
            // wider than that is drawn with an ellipsis.
            QStyleOptionViewItem asDrawn(option);
            asDrawn.widget = tree();
            const int icon = tree()->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree());
            asDrawn.decorationSize = tree()->iconSize().isValid() ? tree()->iconSize() : QSize(icon, icon);
            const QStyleOptionViewItem drawn = delegate->cellOption(asDrawn, index);
            const QRect textRect
                = tree()->style()->subElementRect(QStyle::SE_ItemViewItemText, &drawn, tree());
            const int margin
                = tree()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree()) + 1;
            EXPECT_EQ(drawn.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width() - 2 * margin), text)
                << "drawn in " << textRect.width() << " px";
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2 * 7);
    // The name column gave way, but still shows something of each name.
    const int name = tree()->header()->logicalIndex(view().columnWithIdentifier(column::kName));
    EXPECT_GT(tree()->header()->sectionSize(name), 80);
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, ColumnWidthTest, ::testing::Values("en", "de"));
