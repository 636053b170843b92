// SPDX-License-Identifier: MIT
// What changed since the host's scan, worked out from a table and the registry as they stand.
#include <gtest/gtest.h>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "CacheStore.h"
#include "ResultCode.h"
#include "ScanChanges.h"
#include "TestHome.h"

namespace {

plist::ArrayRef tableOf(const plist::DictionaryRef& cacheDictionary)
{
    return cacheDictionary->find(cache::kAudioUnitTableKey)->asArray();
}

}  // namespace

TEST(ScanChanges, AnEntryIsUpdatedWhenItsBundleDeclaresAnotherVersionThanItRecords)
{
    TestHome home;
    home.installComponentWithResource("Amp", "aufx", "ampl", "acme", 0x010300);  // thng declares
    home.installComponent("Delay", "aufx", "dlay", "acme", 0x020000);  // Info.plist declares
    const struct {
        const char* what;
        const char* subtype;
        std::optional<std::int64_t> recorded;
        std::optional<std::int32_t> updated;
    } cases[] = {
        {"thng declares a newer version", "ampl", 0x010203, 0x010300},
        {"Info.plist declares another version", "dlay", 0x030000, 0x020000},
        {"the recorded version is the declared one", "dlay", 0x020000, std::nullopt},
        {"no version recorded", "dlay", std::nullopt, std::nullopt},
        {"version 0 recorded (not available)", "dlay", 0, std::nullopt},
        {"not installed", "gone", 0x010000, std::nullopt},
    };
    std::vector<plist::DictionaryRef> entries;
    for (const auto& c : cases)
        entries.push_back(makeEntry({c.what, "Acme", compDesc("aufx", c.subtype, "acme"), result::kPassed,
            std::nullopt, c.recorded}));
    const plist::DictionaryRef cacheDictionary = makeCache(entries);
    ScanChanges changes;
    changes.recount(tableOf(cacheDictionary).get());
    std::size_t expectedCount = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(changes.updatedVersion(*entries[i]), cases[i].updated) << cases[i].what;
        expectedCount += cases[i].updated ? 1 : 0;
    }
    EXPECT_EQ(changes.updatedCount(), expectedCount);

    // A revalidation stores the declared version: the entry is no longer updated, at once.
    entries[0]->set(entry::kVers, plist::Value::integer(0x010300));
    EXPECT_EQ(changes.updatedVersion(*entries[0]), std::nullopt);
    EXPECT_EQ(changes.updatedCount(), expectedCount - 1);
}

TEST(ScanChanges, NamesTheInstalledComponentsThatNoEntryDescribes)
{
    TestHome home;
    home.installComponent("Listed", "aufx", "lstd", "acme");
    home.installComponent("Nested", "aufx", "nest", "acme");
    home.installComponent("Extra", "aufx", "extr", "acme");
    home.installComponentWithResource("Bare", "aufx", "bare", "zork", 0x010000);  // no name of its own
    home.installComponent("Host Synth", "aumu", "vbrx", "tqvk");  // the host keeps its own out
    auto parent = makeEntry({"Listed", "Acme", compDesc("aufx", "lstd", "acme")});
    auto children = plist::Array::make();
    children->append(makeEntry({"Nested", "Acme", compDesc("aufx", "nest", "acme")}));
    parent->set(entry::kChildren, children);
    const plist::DictionaryRef cacheDictionary
        = makeCache({parent, makeEntry({"Gone", "Acme", compDesc("aufx", "gone", "acme")})});

    ScanChanges changes;
    changes.recount(tableOf(cacheDictionary).get());
    // In the registry's order of codes; a component without a name goes by its maker and subtype.
    EXPECT_EQ(changes.notInList(), (std::vector<std::string>{"zork bare", "acme: Extra"}));

    // Without a table nothing is counted, not even what is installed.
    changes.recount(nullptr);
    EXPECT_EQ(changes.notInList(), std::vector<std::string>{});
    EXPECT_EQ(changes.updatedCount(), 0u);
}
