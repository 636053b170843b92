// SPDX-License-Identifier: MIT
// One row as shown: the texts a row's cells show are the ones the filter searches and the
// exported list writes, whatever the row's result and whatever happened to its last run.

#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <map>

#include "Application.h"
#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "ControllerFixture.h"
#include "ProcessState.h"
#include "ResultCode.h"
#include "RowFilter.h"
#include "RowTexts.h"
#include "TextCompare.h"

namespace {

const std::vector<std::string> kTextColumns = {"name", "manu", "vers", "comp"};

bool holds(const std::string& text, const std::string& needle)
{
    return toolkit::foldTextCase(text).find(toolkit::foldTextCase(needle)) != toolkit::FoldedText::npos;
}

}  // namespace

class RowTextsTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        for (const char* code : {"odd7", "stop", "slow", "pass", "fail"})
            home.installComponent(code, "aufx", code, "acme");
        home.writeCache(*makeCache({
            makeEntry({"Odd", "Acme", compDesc("aufx", "odd7", "acme"), 7}),
            makeEntry({"Halted", "Acme", compDesc("aufx", "stop", "acme"), 2}),
            makeEntry({"Slow", "Acme", compDesc("aufx", "slow", "acme"), 2}),
            makeEntry({"Plain", "Acme", compDesc("aufx", "pass", "acme"), 2, std::nullopt, 0x00010203}),
            makeEntry({"Failing", "Acme", compDesc("aufx", "fail", "acme"), -1}),
            makeEntry({"Gone", "Acme", compDesc("aufx", "gone", "acme"), 2}),
        }));
        home.writeMatchingChecksum();
        home.writePreferences({{"ValidationTimeout", 1}});
        startController();
        // Halted is stopped from the wait window; Slow says nothing until its time-out.
        const std::string pids = home.path() + "/pids";
        ::setenv("FAKE_TESMO_RESULT", "hang", 1);
        ::setenv("FAKE_TESMO_PIDS", pids.c_str(), 1);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (pidsIn(pids).empty())
                return;
            poll.stop();
            QTest::mouseClick(widget("stopButton"), Qt::LeftButton);
        });
        poll.start(10);
        edit("rescan", itemNamed("Halted"), true);
        poll.stop();
        ::setenv("FAKE_TESMO_PIDS", (pids + "-slow").c_str(), 1);
        edit("rescan", itemNamed("Slow"), true);
        ::unsetenv("FAKE_TESMO_RESULT");
        ::unsetenv("FAKE_TESMO_PIDS");
    }

    void filter(const std::string& text)
    {
        qobject_cast<QLineEdit*>(widget("filterField"))->setText(QString::fromStdString(text));
    }
    // The text the view shows in the row's cell of that column.
    std::string shown(int row, const std::string& identifier)
    {
        const int at = tree()->header()->logicalIndex(view().columnWithIdentifier(identifier));
        return tree()->model()->index(row, at).data().toString().toStdString();
    }
    std::vector<std::string> shownNames()
    {
        std::vector<std::string> names;
        for (int row = 0; row < tree()->model()->rowCount(); ++row)
            names.push_back(shown(row, "name"));
        return names;
    }
};

// Each row's every cell text, typed into the filter as it reads and in capitals, keeps the row;
// the exported list writes the same texts.
TEST_F(RowTextsTest, TypingWhatACellShowsFindsItsRowAndTheListExportsIt)
{
    std::map<std::string, std::map<std::string, std::string>> cells;  // name → column → text
    for (int row = 0; row < tree()->model()->rowCount(); ++row)
        for (const std::string& identifier : kTextColumns)
            cells[shown(row, "name")][identifier] = shown(row, identifier);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells["Odd"]["comp"], "Unknown result (7)");
    EXPECT_EQ(cells["Halted"]["comp"], "Stopped");
    EXPECT_EQ(cells["Slow"]["comp"], "Timed out");
    EXPECT_EQ(cells["Gone"]["comp"], "NotInstalled");

    for (const auto& [name, texts] : cells)
        for (const auto& [identifier, text] : texts) {
            for (const std::string& typed : {text, QString::fromStdString(text).toUpper().toStdString()}) {
                SCOPED_TRACE(name + ", " + identifier + ": " + typed);
                filter(typed);
                const std::vector<std::string> names = shownNames();
                EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
            }
        }
    filter("");

    const std::string path = home.path() + "/list.json";
    ASSERT_FALSE(controller().exportListTo(path));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray rows = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_EQ(rows.size(), 6);
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        const std::string name = row["name"].toString().toStdString();
        SCOPED_TRACE(name);
        EXPECT_EQ(row["manufacturer"].toString().toStdString(), cells[name]["manu"]);
        EXPECT_EQ(row["version"].toString().toStdString(), cells[name]["vers"]);
        EXPECT_EQ(row["result"].toString().toStdString(), cells[name]["comp"]);
    }
}

// The filter's shortcuts (a text's match worked out once per value, the registry asked only
// when the installed state decides) show exactly the rows that searching every text of every
// row shows.
TEST(RowFilterTest, ShowsExactlyTheRowsWhoseShownTextsHoldTheTypedText)
{
    struct Row {
        EntrySpec described;
        bool installed;
        RunEnding ending;
    };
    const std::vector<Row> rows = {
        {{"Reverb", "Acme", std::nullopt, 2, std::nullopt, 0x00010203}, true, RunEnding::None},
        {{"reverb", "Beta", std::nullopt, 2}, true, RunEnding::Stopped},  // a stop keeps the pass
        {{"Delay", "Gamma", std::nullopt, -2}, true, RunEnding::TimedOut},
        {{"Echo", "Gamma", std::nullopt, 2}, true, RunEnding::TimedOut},  // passed since
        {{"Chorus", "Delta", std::nullopt, 7, std::nullopt, 0x07010203}, true, RunEnding::None},
        {{"Chorus", "Delta", std::nullopt, 7}, false, RunEnding::None},
        {{"Flanger", "\u00c4rger", std::nullopt, -1, std::nullopt, -1}, true, RunEnding::None},
        {{"Phaser", "Acme", std::nullopt, -2}, false, RunEnding::Stopped},
        {{"Tremolo", "Acme", std::nullopt, -4}, true, RunEnding::None},
        {{"Gate", "Acme"}, true, RunEnding::None},
    };
    auto table = plist::Array::make();
    std::map<const plist::Dictionary*, const Row*> rowOf;
    for (const Row& row : rows) {
        const plist::DictionaryRef entry = makeEntry(row.described);
        table->append(entry);
        rowOf[&entry::asEntry(table->at(table->size() - 1))] = &row;
    }
    const RowFilter::Questions ask{
        [&](const plist::Dictionary& e) { return rowOf.at(&e)->installed; },
        [&](const plist::Dictionary& e) { return rowOf.at(&e)->ending; },
        [](const plist::Dictionary&) { return false; },
    };
    // Every text shown, a piece of each, and texts that only a code's number or an ending holds.
    std::vector<std::string> needles = {"", "unknown result (", "(7)", "(-4)", "STOPP", "timed", "ed",
        "notinstalled", "not available", "0.0", "\u00e4rger", "\u00c4RGER", "e", "no such text"};
    for (const plist::Value& element : table->items()) {
        const plist::Dictionary& e = entry::asEntry(element);
        const RowTexts texts = rowTexts(e, {rowOf.at(&e)->installed, rowOf.at(&e)->ending});
        for (const std::string& text : {texts.name, texts.maker, texts.version, texts.result}) {
            needles.push_back(text);
            needles.push_back(text.substr(text.size() / 2));
        }
    }
    for (const bool problemsOnly : {false, true})
        for (const std::string& needle : needles) {
            SCOPED_TRACE(needle + (problemsOnly ? ", problems only" : ""));
            RowFilter filter;
            filter.setText(needle);
            filter.setProblemsOnly(problemsOnly);
            filter.apply(table.get(), ask);
            std::vector<toolkit::Item> expected;
            for (const plist::Value& element : table->items()) {
                const plist::Dictionary& e = entry::asEntry(element);
                const Row& row = *rowOf.at(&e);
                if (problemsOnly && row.installed && !result::isProblem(entry::resultCode(e)))
                    continue;
                const RowTexts texts = rowTexts(e, {row.installed, row.ending});
                if (holds(texts.name, needle) || holds(texts.maker, needle) || holds(texts.version, needle)
                    || holds(texts.result, needle))
                    expected.push_back(&e);
            }
            EXPECT_EQ(filter.shownChildren(nullptr), expected);
        }
}
