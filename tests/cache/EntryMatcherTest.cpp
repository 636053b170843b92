// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "CacheStore.h"
#include "EntryMatcher.h"
#include "EntryTicks.h"

namespace {

const plist::Data kReverb = compDesc("aufx", "revb", "acme");
const plist::Data kShared = compDesc("aumu", "shel", "acme");  // one code, several instruments
const plist::Data kDelay = compDesc("aufx", "dlay", "beta");

plist::ArrayRef tableOf(const std::vector<plist::DictionaryRef>& entries)
{
    return makeCache(entries)->find(cache::kAudioUnitTableKey)->asArray();
}

std::string nameOf(const plist::DictionaryRef& found)
{
    if (!found)
        return "(none)";
    const plist::Value* name = found->find(entry::kAUName);
    return name != nullptr && name->asString() != nullptr ? *name->asString() : "?";
}

}  // namespace

TEST(EntryMatcher, FindsByDescriptionThenByNameAndMakerWhereTheCodeIsShared)
{
    // The table the host wrote later: entries moved, one renamed, one shell instrument gone.
    const plist::ArrayRef later = tableOf({
        makeEntry({"Delay", "Beta", kDelay}),
        makeEntry({"Shell Piano", "Acme", kShared}),
        makeEntry({"Reverb 2", "Acme", kReverb}),
        makeEntry({"Shell Organ", "Acme", kShared}),
        makeEntry({"Twin", "Acme", kShared}),
        makeEntry({"Twin", "Acme", kShared}),
        makeEntry({"No Code", "Gamma"}),
    });
    const cache::EntryMatcher matcher(*later);
    const struct {
        const char* what;
        cache::EntryKey key;
        const char* found;
    } cases[] = {
        {"the one entry with its code, renamed", {kReverb, "Reverb", "Acme"}, "Reverb 2"},
        {"a shared code, told apart by name", {kShared, "Shell Organ", "Acme"}, "Shell Organ"},
        {"a shared code, a name no longer there", {kShared, "Shell Harp", "Acme"}, "(none)"},
        {"a shared code, the same name from another maker", {kShared, "Shell Piano", "Other"}, "(none)"},
        {"two entries equal in every part of the key", {kShared, "Twin", "Acme"}, "(none)"},
        {"a code no entry has", {compDesc("aufx", "gone", "acme"), "Delay", "Beta"}, "(none)"},
        {"no code: by name and maker", {std::nullopt, "No Code", "Gamma"}, "No Code"},
        {"no code: a name with a code does not count", {std::nullopt, "Delay", "Beta"}, "(none)"},
        {"the code compares all its bytes", {compDesc("aufx", "dlay", "beta", 1), "Delay", "Beta"}, "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameOf(matcher.find(c.key)), c.found) << c.what;
}

TEST(EntryMatcher, KeyOfAnEntryFindsItInItsOwnTable)
{
    const plist::ArrayRef table
        = tableOf({makeEntry({"Shell Piano", "Acme", kShared}), makeEntry({"Shell Organ", "Acme", kShared})});
    const cache::EntryMatcher matcher(*table);
    for (const plist::Value& element : table->items())
        EXPECT_EQ(matcher.find(cache::entryKeyOf(*element.asDictionary())), element.asDictionary());
}

// The ticks made since the last save land on the same components of a rewritten table, child
// entries included; a tick whose component is gone is handed back.
TEST(EntryTicks, UnsavedTicksAreCarriedOntoARewrittenTable)
{
    const plist::ArrayRef loaded = tableOf({
        makeEntry({"Reverb", "Acme", kReverb}),
        makeEntry({"Delay", "Beta", kDelay, std::nullopt, plist::Value::boolean(false)}),
        makeEntry({"Shell Piano", "Acme", kShared}),
        makeEntry({"Gone", "Acme", compDesc("aufx", "gone", "acme")}),
    });
    const auto shell = loaded->at(2).asDictionary();
    shell->set(
        entry::kChildren, tableOf({makeEntry({"Piano Child", "Acme", compDesc("aumu", "pchd", "acme")})}));
    cache::TickBaseline baseline;
    baseline.capture(loaded.get());

    loaded->at(0).asDictionary()->set(entry::kEnable, plist::Value::boolean(false));  // unticked
    loaded->at(1).asDictionary()->set(entry::kEnable, plist::Value::boolean(true));  // ticked
    shell->find(entry::kChildren)
        ->asArray()
        ->at(0)
        .asDictionary()
        ->set(entry::kEnable, plist::Value::boolean(false));
    loaded->at(3).asDictionary()->set(entry::kEnable, plist::Value::boolean(false));
    const std::vector<cache::Tick> ticks = baseline.changes(loaded.get());
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[2].path.size(), 2u) << "a child's path goes through its parent";

    // The host's table: another order, a new entry, one gone, and an untouched entry off.
    const plist::ArrayRef rewritten = tableOf({
        makeEntry({"New", "Acme", compDesc("aufx", "new ", "acme")}),
        makeEntry({"Shell Piano", "Acme", kShared}),
        makeEntry({"Delay", "Beta", kDelay, std::nullopt, plist::Value::boolean(false)}),
        makeEntry({"Reverb", "Acme", kReverb}),
    });
    rewritten->at(1).asDictionary()->set(
        entry::kChildren, tableOf({makeEntry({"Piano Child", "Acme", compDesc("aumu", "pchd", "acme")})}));
    const std::vector<cache::Tick> unmatched = cache::applyTicks(*rewritten, ticks);
    ASSERT_EQ(unmatched.size(), 1u);
    EXPECT_EQ(unmatched[0].path.back().name, "Gone");

    const auto enableOf = [](const plist::Dictionary& auEntry) { return auEntry.find(entry::kEnable); };
    EXPECT_EQ(enableOf(*rewritten->at(0).asDictionary()), nullptr) << "a new entry is left alone";
    EXPECT_EQ(*enableOf(*rewritten->at(3).asDictionary()), plist::Value::boolean(false));
    EXPECT_EQ(*enableOf(*rewritten->at(2).asDictionary()), plist::Value::boolean(true));
    const auto child
        = rewritten->at(1).asDictionary()->find(entry::kChildren)->asArray()->at(0).asDictionary();
    EXPECT_EQ(*enableOf(*child), plist::Value::boolean(false));
    EXPECT_EQ(enableOf(*rewritten->at(1).asDictionary()), nullptr);

    // Captured again (after a save), nothing counts as changed.
    baseline.capture(rewritten.get());
    EXPECT_TRUE(baseline.changes(rewritten.get()).empty());
}
