// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "CacheEntry.h"
#include "Quarantine.h"

namespace {

// The code fills all 20 bytes of the component description, so entries made with the same code
// share it and only their names tell them apart.
plist::DictionaryRef entryOf(std::uint8_t code, const std::string& name, bool enabled)
{
    plist::DictionaryRef auEntry = plist::Dictionary::make();
    auEntry->set(entry::kCompDesc, plist::Value::data(plist::Data(20, code)));
    auEntry->set(entry::kAUName, plist::Value::string(name));
    auEntry->set(entry::kManuName, plist::Value::string("Acme"));
    auEntry->set(entry::kEnable, plist::Value::boolean(enabled));
    return auEntry;
}

// Date, reason and report are the same in every record; only the version and stamp from the time
// of switching off vary.
history::SwitchedOff offWith(std::int32_t version, std::string stamp)
{
    return history::SwitchedOff{
        plist::Date{100, 0}, history::kWhyFailed, "FAIL: render", version, std::move(stamp)};
}

}  // namespace

TEST(Quarantine, OffersOnlySwitchedOffComponentsWhoseBundleChangedSince)
{
    // The recorded version is 1 in each case. Version 2 now counts as a change even with the stamp
    // still s1; with version 1, going from s1 to s2 counts too, but an empty recorded stamp leaves
    // only the version to compare.
    struct Case {
        const char* what;
        bool enabled;
        std::optional<history::BundleNow> now;  // nothing: not installed now
        std::string stampThen;
        bool offered;
    };
    const Case cases[] = {
        {"unchanged", false, history::BundleNow{1, "s1"}, "s1", false},
        {"another declared version", false, history::BundleNow{2, "s1"}, "s1", true},
        {"the same version, other files", false, history::BundleNow{1, "s2"}, "s1", true},
        {"no stamp then: the version decides", false, history::BundleNow{1, "s2"}, "", false},
        {"switched on again by the user", true, history::BundleNow{2, "s2"}, "s1", false},
        {"not installed now", false, std::nullopt, "s1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plist::ArrayRef table = plist::Array::make();
        const plist::DictionaryRef reverb = entryOf(1, "Reverb", c.enabled);
        table->append(reverb);
        table->append(entryOf(2, "Delay", false));  // off, but never held off for a problem
        history::ComponentHistory history;
        history.recordSwitchedOff(history::TableMatches(*table).of(*reverb), offWith(1, c.stampThen));
        // The lookup gives the same answer for Delay, so a changed bundle alone is not enough:
        // Delay stays out because the history holds no record for it.
        const auto changed = history::changedWhileSwitchedOff(
            *table, history, [&c](const plist::Dictionary&) { return c.now; });
        ASSERT_EQ(changed.size(), c.offered ? 1U : 0U);
        if (c.offered) {
            EXPECT_EQ(changed.front(), reverb);
        }
    }
}

TEST(Quarantine, ASharedCodeIsToldApartByNameAndChildrenAreIncluded)
{
    plist::ArrayRef table = plist::Array::make();
    const plist::DictionaryRef twinA = entryOf(3, "Twin A", false);
    const plist::DictionaryRef twinB = entryOf(3, "Twin B", false);
    plist::ArrayRef children = plist::Array::make();
    const plist::DictionaryRef child = entryOf(4, "Carrier", false);
    children->append(child);
    twinB->set(entry::kChildren, children);
    table->append(twinA);
    table->append(twinB);

    // Built once the child is attached, so that the matches cover nested entries as well as the
    // twins.
    const history::TableMatches matches(*table);
    EXPECT_TRUE(matches.of(*twinA).codeShared);
    EXPECT_FALSE(matches.of(*child).codeShared);
    history::ComponentHistory history;
    history.recordSwitchedOff(matches.of(*twinA), offWith(1, "s1"));
    history.recordSwitchedOff(matches.of(*child), offWith(1, "s1"));
    // Every entry is reported at version 2, so Twin B is off and changed too; only its name keeps
    // it from taking Twin A's record.
    const auto changed = history::changedWhileSwitchedOff(*table, history, [](const plist::Dictionary&) {
        return history::BundleNow{2, "s1"};
    });
    // The child is found although its parent, Twin B, is not offered itself, and the results
    // follow the table's order.
    ASSERT_EQ(changed.size(), 2U);
    EXPECT_EQ(changed[0], twinA);  // not Twin B, which shares its code
    EXPECT_EQ(changed[1], child);
}
