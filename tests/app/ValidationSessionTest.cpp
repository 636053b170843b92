// SPDX-License-Identifier: MIT
// What the session keeps of ended runs belongs to the table their entries were in: read back
// while that table is shown, gone once it is wiped, replaced or forgotten.

#include <gtest/gtest.h>

#include "PlistValue.h"
#include "ValidationSession.h"

namespace {

struct Shown {
    plist::ArrayRef table;
    plist::DictionaryRef entry;
};

Shown tableOfOne()
{
    Shown shown{plist::Array::make(), plist::Dictionary::make()};
    shown.table->append(plist::Value(shown.entry));
    return shown;
}

}  // namespace

TEST(ValidationSessionTest, KeepsReportsAndEndingsOnlyWhileTheirTableIsShown)
{
    Shown shown = tableOfOne();
    ValidationSession session([&shown] { return shown.table; });
    const plist::DictionaryRef other = plist::Dictionary::make();
    shown.table->append(plist::Value(other));
    session.record(*shown.entry, "report one", ValidationSession::Ending::Stopped);
    session.record(*other, "report two", std::nullopt);

    ASSERT_NE(session.report(*shown.entry), nullptr);
    EXPECT_EQ(*session.report(*shown.entry), "report one");
    EXPECT_EQ(session.ending(*shown.entry), ValidationSession::Ending::Stopped);
    EXPECT_EQ(session.ending(*other), std::nullopt);
    int endings = 0;
    session.forEachEnding([&](const plist::Dictionary& auEntry, ValidationSession::Ending how) {
        EXPECT_EQ(&auEntry, shown.entry.get());
        EXPECT_EQ(how, ValidationSession::Ending::Stopped);
        ++endings;
    });
    EXPECT_EQ(endings, 1);
    // A later run of the same entry replaces what the earlier one left.
    session.record(*shown.entry, "report three", ValidationSession::Ending::TimedOut);
    EXPECT_EQ(*session.report(*shown.entry), "report three");
    EXPECT_EQ(session.ending(*shown.entry), ValidationSession::Ending::TimedOut);
}

// Each way a table goes, the kept records go with it, before any entry of theirs is read.
TEST(ValidationSessionTest, ForgetsEverythingWhenItsTableGoes)
{
    const std::pair<const char*, std::function<void(Shown&, ValidationSession&)>> ways[] = {
        {"wiped: no table", [](Shown& shown, ValidationSession&) { shown = {}; }},
        // A new table may be made where the old one was freed; it is another table all the same.
        {"replaced by a new table", [](Shown& shown, ValidationSession&) { shown = tableOfOne(); }},
        {"forgotten", [](Shown&, ValidationSession& session) { session.forget(); }},
    };
    for (const auto& [way, go] : ways) {
        SCOPED_TRACE(way);
        Shown shown = tableOfOne();
        ValidationSession session([&shown] { return shown.table; });
        const plist::Dictionary* recorded = shown.entry.get();
        session.record(*shown.entry, "report", ValidationSession::Ending::Stopped);
        go(shown, session);
        // Only the address is looked up; the entry itself may be freed.
        EXPECT_EQ(session.report(*recorded), nullptr);
        EXPECT_EQ(session.ending(*recorded), std::nullopt);
        session.forEachEnding([](const plist::Dictionary&, ValidationSession::Ending) { ADD_FAILURE(); });
        // What is recorded for the table shown now is kept again.
        if (shown.table) {
            session.record(*shown.entry, "again", std::nullopt);
            ASSERT_NE(session.report(*shown.entry), nullptr);
            EXPECT_EQ(*session.report(*shown.entry), "again");
        }
    }
    // Without a table nothing is kept.
    Shown none;
    ValidationSession session([&none] { return none.table; });
    const plist::DictionaryRef loose = plist::Dictionary::make();
    session.record(*loose, "report", ValidationSession::Ending::Stopped);
    EXPECT_EQ(session.report(*loose), nullptr);
}
