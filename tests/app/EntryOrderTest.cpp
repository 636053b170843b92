// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "Comparators.h"
#include "EntryOrder.h"
#include "InstalledStates.h"
#include "TestHome.h"

namespace {

// How the table was sorted before keys: a stable sort asking the comparator at every step.
std::vector<plist::Value> sortedByComparator(const plist::Array& table, EntryComparator comparator)
{
    std::vector<plist::Value> elements = table.items();
    std::stable_sort(
        elements.begin(), elements.end(), [comparator](const plist::Value& a, const plist::Value& b) {
            return comparator(entry::asEntry(a), entry::asEntry(b), nullptr) < 0;
        });
    return elements;
}

// Entries with many ties in every key, and every kind of missing or odd value.
plist::ArrayRef mixedTable(std::uint32_t seed)
{
    const char* names[] = {"Echo", "echo", "ECHO", "Amp", "\u00C4rger", "\u00E4rger", ""};
    const char* makers[] = {"Acme", "acme", "Zeta", "\u00DF", "ss"};
    const std::optional<plist::Value> descriptions[] = {std::nullopt, plist::Value::string("a"),
        plist::Value::string("B"), plist::Value::integer(3), plist::Value::real(2.5),
        plist::Value::data({1, 2}), plist::Value::boolean(true), plist::Value::date({100, 0})};
    const std::optional<plist::Value> codes[]
        = {std::nullopt, plist::Value::integer(-3), plist::Value::integer(-1), plist::Value::integer(0),
            plist::Value::integer(2), plist::Value::integer((1ll << 32) + 1), plist::Value::string("2")};
    const std::optional<plist::Value> enables[]
        = {std::nullopt, plist::Value::boolean(true), plist::Value::boolean(false), plist::Value::integer(1),
            plist::Value::integer(0), plist::Value::integer(7), plist::Value::string("no")};
    plist::Data shortDesc = compDesc("aufx", "ampl", "acme");
    shortDesc.resize(11);
    const std::optional<plist::Data> descs[] = {std::nullopt, compDesc("aufx", "ampl", "acme"),
        compDesc("aumu", "bass", "beta"), compDesc("aufx", "gone", "none"), shortDesc};

    auto table = plist::Array::make();
    std::uint32_t state = seed;
    const auto pick = [&state](std::size_t count) {
        state = state * 1664525u + 1013904223u;
        return (state >> 16) % count;
    };
    for (int i = 0; i < 120; ++i) {
        auto entry = makeEntry(
            {names[pick(std::size(names))], makers[pick(std::size(makers))], descs[pick(std::size(descs))]});
        if (const auto& d = descriptions[pick(std::size(descriptions))])
            entry->set(entry::kDescription, *d);
        if (const auto& c = codes[pick(std::size(codes))])
            entry->set(entry::kCompatible, *c);
        if (const auto& e = enables[pick(std::size(enables))])
            entry->set(entry::kEnable, *e);
        switch (pick(8)) {
        case 0:
            entry->remove(entry::kAUName);
            break;
        case 1:
            entry->set(entry::kManuName, plist::Value::integer(5));
            break;
        default:
            break;
        }
        table->append(entry);
    }
    // Elements that are not dictionaries sort as empty entries.
    table->append(plist::Value::string("not an entry"));
    table->append(plist::Value::integer(1));
    return table;
}

}  // namespace

TEST(EntryOrder, SortsExactlyAsTheComparators)
{
    TestHome home;
    home.installComponent("Amp", "aufx", "ampl", "acme");
    home.installComponent("Bass", "aumu", "bass", "beta");
    const struct {
        EntryOrder order;
        EntryComparator comparator;
    } orders[] = {{EntryOrder::Name, sortByName}, {EntryOrder::Manufacturer, sortByManufacturer},
        {EntryOrder::Enabled, sortByEnabled}, {EntryOrder::Compatibility, sortByCompatibility}};
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const plist::ArrayRef table = mixedTable(seed);
        for (const auto& o : orders) {
            const std::vector<plist::Value> expected = sortedByComparator(*table, o.comparator);
            const std::vector<plist::Value> actual = sortedElements(*table, o.order);
            ASSERT_EQ(actual.size(), expected.size());
            for (std::size_t i = 0; i < actual.size(); ++i) {
                // The same element in the same place: the same dictionary, or an equal scalar.
                const bool same = actual[i].asDictionary()
                    ? actual[i].asDictionary() == expected[i].asDictionary()
                    : actual[i] == expected[i];
                ASSERT_TRUE(same) << "seed " << seed << ", order " << static_cast<int>(o.order) << ", place "
                                  << i;
            }
        }
    }
}

// Installing and removing components while a sort runs used to make the comparisons
// contradict one another: with an entry that goes before another only while its component is
// not installed, an insertion sort that first finds it installed and then not walks off the
// front of the array (the sanitizer build catches the read). Each entry's installed state is now
// read once, so every sort gives every entry exactly once.
TEST(EntryOrder, ARegistryThatChangesDuringTheSortLeavesEveryEntryOnce)
{
    TestHome home;
    home.installComponent("Stay", "aufx", "stay", "test");
    home.installComponent("Flip", "aufx", "flip", "test");
    // Each half of the array is sorted by insertion before the halves are merged.
    auto table = plist::Array::make();
    std::set<const plist::Dictionary*> everyEntry;
    for (int half = 0; half < 2; ++half) {
        for (const bool stays : {true, false}) {
            auto entry = makeEntry(
                {stays ? "Stay" : "Flip", "Maker", compDesc("aufx", stays ? "stay" : "flip", "test"),
                    stays ? 0 : 2, plist::Value::boolean(!stays)});
            everyEntry.insert(entry.get());
            table->append(entry);
        }
    }

    registry::Options options = registry::currentOptions();
    options.recheckInterval = std::chrono::nanoseconds(0);
    registry::configure(options);
    std::atomic<bool> sorting = true;
    std::thread flipper([&] {
        namespace fs = std::filesystem;
        const fs::path on = fs::path(home.componentsFolder()) / "Flip.component";
        const fs::path off = fs::path(home.componentsFolder()) / "Flip.off";
        std::error_code ignored;
        while (sorting) {
            fs::rename(on, off, ignored);
            fs::rename(off, on, ignored);
        }
    });
    for (int round = 0; round < 4000; ++round) {
        const EntryOrder order = round % 2 == 0 ? EntryOrder::Compatibility : EntryOrder::Enabled;
        const std::vector<plist::Value> sorted = sortedElements(*table, order);
        std::set<const plist::Dictionary*> seen;
        for (const plist::Value& element : sorted)
            seen.insert(element.asDictionary().get());
        ASSERT_EQ(sorted.size(), 4u);
        ASSERT_EQ(seen, everyEntry);
    }
    sorting = false;
    flipper.join();
    options.recheckInterval = registry::kDefaultRecheckInterval;
    registry::configure(options);
}

// A header click sorts the table in place and keeps the folded texts for the next click; every
// text changed in between (renamed, removed, no longer text, an entry replaced or added) sorts
// by its new value, as a sort without kept texts does.
TEST(EntryOrder, SortingInPlaceWithKeptTextsFollowsEveryChangedText)
{
    const plist::ArrayRef table = mixedTable(4);
    SortKeyCache kept;
    std::uint32_t state = 9;
    const auto pick = [&state](std::size_t count) {
        state = state * 1664525u + 1013904223u;
        return (state >> 16) % count;
    };
    const char* names[] = {"Echo", "zebra", "\u00C4rger", "", "amp"};
    for (int round = 0; round < 60; ++round) {
        const EntryOrder order = round % 3 == 0 ? EntryOrder::Manufacturer : EntryOrder::Name;
        const std::vector<plist::Value> expected
            = sortedByComparator(*table, order == EntryOrder::Name ? sortByName : sortByManufacturer);
        sortInPlace(*table, order, &kept);
        ASSERT_EQ(table->size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const bool same = expected[i].asDictionary()
                ? table->at(i).asDictionary() == expected[i].asDictionary()
                : table->at(i) == expected[i];
            ASSERT_TRUE(same) << "round " << round << ", place " << i;
        }
        for (int change = 0; change < 5; ++change) {
            const plist::DictionaryRef e = table->at(pick(table->size())).asDictionary();
            if (!e)
                continue;
            switch (pick(5)) {
            case 0:
                e->set(entry::kAUName, plist::Value::string(names[pick(std::size(names))]));
                break;
            case 1:
                e->remove(entry::kAUName);
                break;
            case 2:
                e->set(entry::kManuName, plist::Value::string(names[pick(std::size(names))]));
                break;
            case 3:
                e->set(entry::kAUName, plist::Value::integer(1));
                break;
            default:
                table->append(
                    makeEntry({names[pick(std::size(names))], "Acme", compDesc("aufx", "ampl", "acme")}));
            }
        }
    }
}

// A sort from the known installed states gives the order a sort asking the registry at every
// comparison gives, through every kind of change between sorts: a component installed, removed,
// its bundle rewritten in place with other codes, the folders set anew, and nothing at all (the
// kept states answer then). Entries with the same codes but other flags or masks are installed
// or not on their own.
TEST(EntryOrder, SortingFromKnownStatesFollowsEveryChangeOfTheRegistry)
{
    TestHome home;
    registry::Options options = registry::currentOptions();
    options.recheckInterval = std::chrono::nanoseconds(0);
    registry::configure(options);
    const plist::ArrayRef table = mixedTable(5);
    const struct {
        std::uint32_t flags, mask;
        std::int64_t code;
    } flagged[] = {{0, 0, 2}, {1, 1, 2}, {1, 0, -1}, {0, 1, -1}, {2, 3, 0}};
    for (const auto& f : flagged)
        table->append(makeEntry({"Amp", "Acme", compDesc("aufx", "ampl", "acme", f.flags, f.mask), f.code}));

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing installed", [] {}},
        {"Amp installed", [&] { home.installComponent("Amp", "aufx", "ampl", "acme"); }},
        {"nothing changed", [] {}},
        {"Bass installed", [&] { home.installComponent("Bass", "aumu", "bass", "beta"); }},
        {"Amp rewritten with other codes", [&] { home.installComponent("Amp", "aufx", "gone", "none"); }},
        {"nothing changed again", [] {}},
        {"Bass removed", [&] { home.removeComponent("Bass"); }},
        {"folders set anew", [&] { registry::configure(options); }},
        {"Amp removed", [&] { home.removeComponent("Amp"); }},
    };
    const struct {
        EntryOrder order;
        EntryComparator comparator;
    } orders[] = {{EntryOrder::Compatibility, sortByCompatibility}, {EntryOrder::Enabled, sortByEnabled}};
    SortKeyCache kept;
    InstalledStates known;
    for (const auto& [change, make] : changes) {
        make();
        for (const auto& o : orders) {
            const std::vector<plist::Value> expected = sortedByComparator(*table, o.comparator);
            sortInPlace(*table, o.order, &kept, &known);
            ASSERT_EQ(table->size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const bool same = expected[i].asDictionary()
                    ? table->at(i).asDictionary() == expected[i].asDictionary()
                    : table->at(i) == expected[i];
                ASSERT_TRUE(same) << change << ", order " << static_cast<int>(o.order) << ", place " << i;
            }
        }
    }
    options.recheckInterval = registry::kDefaultRecheckInterval;
    registry::configure(options);
}
