// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "Comparators.h"
#include "EntryOrder.h"
#include "HostMakerEntry.h"
#include "ResultCode.h"

namespace {

// Leaves the description key out when none is given, so a missing description can be compared too.
// It takes a plist value, not a string, because some cases use numbers.
plist::DictionaryRef named(
    const std::string& name, const std::string& maker, std::optional<plist::Value> description = std::nullopt)
{
    auto entry = makeEntry({name, maker});
    if (description)
        entry->set(entry::kDescription, *description);
    return entry;
}

}  // namespace

// Both comparators must return exactly -1, 0 or +1, not just the right sign. They differ in which
// key leads: Alpha by Zeta against beta by Acme gives -1 by name and +1 by maker. When the leading
// key ties with case ignored, the other one decides, then the description.
TEST(NameOrder, ComparesNamesIgnoringCaseThenMakerThenDescription)
{
    const auto s = [](const char* text) { return plist::Value::string(text); };
    // Two rows pin down how descriptions compare: "B" sorts before "a" by character code, where
    // folding case would give +1, and 10 beats 9.5 as a number, where comparing text would give
    // -1.
    const struct {
        const char* what;
        plist::DictionaryRef a, b;
        int byName, byMaker;
    } cases[] = {
        {"names differ", named("Alpha", "Zeta"), named("beta", "Acme"), -1, +1},
        {"names differ in case only", named("reverb", "Zeta"), named("Reverb", "Acme"), +1, +1},
        {"makers differ in case only", named("Alpha", "acme"), named("Beta", "ACME"), -1, -1},
        {"description breaks the tie", named("Echo", "Acme", s("b")), named("ECHO", "acme", s("a")), +1, +1},
        {"description compares case-sensitively", named("Echo", "Acme", s("B")),
            named("Echo", "Acme", s("a")), -1, -1},
        {"no description on either side", named("Echo", "Acme"), named("echo", "ACME"), 0, 0},
        {"numbers as descriptions", named("Echo", "Acme", plist::Value::integer(10)),
            named("Echo", "Acme", plist::Value::real(9.5)), +1, +1},
        {"non-ASCII names fold case", named("Ärger", "X"), named("ärger", "X"), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sortByName(*c.a, *c.b, nullptr), c.byName) << c.what;
        // Swapping the arguments must negate the result, which a sort relies on for a consistent
        // order; a tie stays 0.
        EXPECT_EQ(sortByName(*c.b, *c.a, nullptr), -c.byName) << c.what << " (swapped)";
        EXPECT_EQ(sortByManufacturer(*c.a, *c.b, nullptr), c.byMaker) << c.what;
        EXPECT_EQ(sortByManufacturer(*c.b, *c.a, nullptr), -c.byMaker) << c.what << " (swapped)";
    }
}

TEST(NameOrder, SortingTwiceGivesTheSameOrder)
{
    auto table = plist::Array::make();
    for (const auto& [name, maker] : std::vector<std::pair<const char*, const char*>>{
             {"Gate", "Acme"}, {"comp", "beta"}, {"Comp", "Acme"}, {"Delay", "Beta"}, {"delay", "acme"}})
        table->append(named(name, maker));
    // Acme's three come first, then Beta's two, each group by name. The makers are spelled in
    // mixed case to show that case does not split a group.
    const auto once = sortedElements(*table, EntryOrder::Manufacturer);
    auto sortedTable = plist::Array::make();
    sortedTable->replaceAll(once);
    EXPECT_EQ(namesOf(*sortedTable), (std::vector<std::string>{"Comp", "delay", "Gate", "comp", "Delay"}));
    const auto twice = sortedElements(*sortedTable, EntryOrder::Manufacturer);
    for (std::size_t i = 0; i < once.size(); ++i)
        EXPECT_EQ(once[i].asDictionary(), twice[i].asDictionary()) << "same entries, same places";
}

TEST(HostMakerEntry, RemovalRules)
{
    const auto host = [](const char* name, std::int64_t compatible) {
        return makeEntry({name, "Orvex", compDesc("aumu", "vbrx", "tqvk"), compatible});
    };
    const auto other = [](const char* name, const char* sub, const char* manu) {
        return makeEntry({name, "Other", compDesc("aufx", sub, manu)});
    };
    // The rows fit one rule: the last matching entry goes, along with every entry equal to it.
    // Host 2, A, Host 2 loses both hosts, while Host 2, Host -1 loses only the second.
    const struct {
        const char* what;
        std::vector<plist::DictionaryRef> entries;
        std::vector<std::string> kept;
    } cases[] = {
        {"the host's entry goes", {other("A", "abcd", "wxyz"), host("Host", 2)}, {"A"}},
        {"equal copies all go", {host("Host", 2), other("A", "abcd", "wxyz"), host("Host", 2)}, {"A"}},
        {"of two that differ only the last goes", {host("Host", 2), host("Host", -1)}, {"Host"}},
        {"another maker's vbrx stays", {other("B", "vbrx", "abcd")}, {"B"}},
        {"another tqvk subtype stays", {other("C", "abcd", "tqvk")}, {"C"}},
        {"no description never matches", {makeEntry({"D", "Orvex"})}, {"D"}},
    };
    for (const auto& c : cases) {
        std::vector<plist::Value> elements;
        for (const auto& entry : c.entries)
            elements.emplace_back(entry);
        removeHostMakerEntry(elements);
        auto table = plist::Array::make();
        table->replaceAll(elements);
        EXPECT_EQ(namesOf(*table), c.kept) << c.what;
    }
    // The one left of two differing copies is the first, not the last.
    std::vector<plist::Value> elements{plist::Value(host("Host", 2)), plist::Value(host("Host", -1))};
    removeHostMakerEntry(elements);
    ASSERT_EQ(elements.size(), 1u);
    // Both copies are named Host, so only the stored result shows which one stayed: the first
    // holds 2, the second -1.
    EXPECT_EQ(elements[0].asDictionary()->find(entry::kCompatible)->asInteger(), result::kPassed);
}

TEST(HostMakerEntry, ShortDescriptionNeverMatches)
{
    plist::Data shortDesc = compDesc("aumu", "vbrx", "tqvk");
    // Eleven bytes are one short of three four-character codes, so the last code is cut while the
    // first two still match.
    shortDesc.resize(11);
    auto entry = makeEntry({"Short", "Orvex", shortDesc});
    std::vector<plist::Value> elements{plist::Value(entry)};
    EXPECT_FALSE(removeHostMakerEntry(elements));
}
