// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "CacheEntry.h"
#include "PlistValue.h"

using namespace plist;

namespace {

// Pairs go in through set, in the order listed. A key listed twice would keep its first place and
// take the later value.
DictionaryRef dictionaryOf(std::initializer_list<std::pair<const char*, Value>> entries)
{
    auto dictionary = Dictionary::make();
    for (const auto& [key, value] : entries)
        dictionary->set(key, value);
    return dictionary;
}

ArrayRef arrayOf(std::initializer_list<Value> items)
{
    auto array = Array::make();
    for (const auto& item : items)
        array->append(item);
    return array;
}

}  // namespace

TEST(PlistValue, AccessorsGiveNothingForOtherTypes)
{
    const Value number = Value::integer(5);
    EXPECT_EQ(number.type(), Type::Integer);
    EXPECT_EQ(number.asInteger(), 5);
    // Nothing is converted: the integer 5 is neither the real 5.0 nor a true boolean.
    EXPECT_FALSE(number.asReal());
    EXPECT_FALSE(number.asBoolean());
    // Strings and containers come back as pointers, and a mismatch is null, so callers have to
    // test the pointer before they follow it.
    EXPECT_EQ(number.asString(), nullptr);
    EXPECT_EQ(number.asDictionary(), nullptr);

    const Value dictionary(Dictionary::make());
    EXPECT_EQ(dictionary.type(), Type::Dictionary);
    EXPECT_NE(dictionary.asDictionary(), nullptr);
    EXPECT_EQ(dictionary.asArray(), nullptr);
    EXPECT_EQ(Value(Array::make()).type(), Type::Array);
    EXPECT_EQ(Value::uid(Uid{3}).asUid()->value, 3u);
    EXPECT_EQ(Value::date(Date{7, 8}).asDate(), (Date{7, 8}));
}

TEST(PlistValue, EqualityIsDeepAndTyped)
{
    struct Case {
        const char* what;
        Value a, b;
        bool equal;
    };
    // Reals compare exactly, with no tolerance: 0.1 + 0.2 is 0.30000000000000004 and so differs
    // from 0.3. The containers on both sides of a row are built separately, so a comparison by
    // address would fail the rows that expect equal contents.
    const Case cases[] = {
        {"same integer", Value::integer(-1), Value::integer(-1), true},
        {"integer is not real", Value::integer(1), Value::real(1.0), false},
        {"boolean is not integer", Value::boolean(true), Value::integer(1), false},
        {"reals by value", Value::real(0.1 + 0.2), Value::real(0.1 + 0.2), true},
        {"different reals", Value::real(0.1 + 0.2), Value::real(0.3), false},
        {"string is not data", Value::string("ab"), Value::data({'a', 'b'}), false},
        {"dates", Value::date({1, 2}), Value::date({1, 3}), false},
        {"key order ignored", Value(dictionaryOf({{"a", Value::integer(1)}, {"b", Value::string("x")}})),
            Value(dictionaryOf({{"b", Value::string("x")}, {"a", Value::integer(1)}})), true},
        {"missing key", Value(dictionaryOf({{"a", Value::integer(1)}})),
            Value(dictionaryOf({{"a", Value::integer(1)}, {"b", Value::integer(1)}})), false},
        {"same keys other value", Value(dictionaryOf({{"a", Value::integer(1)}})),
            Value(dictionaryOf({{"a", Value::integer(2)}})), false},
        {"array order matters", Value(arrayOf({Value::integer(1), Value::integer(2)})),
            Value(arrayOf({Value::integer(2), Value::integer(1)})), false},
        {"nested containers compare by contents",
            Value(arrayOf({Value(dictionaryOf({{"k", Value(arrayOf({Value::boolean(false)}))}}))})),
            Value(arrayOf({Value(dictionaryOf({{"k", Value(arrayOf({Value::boolean(false)}))}}))})), true},
        {"nested difference found",
            Value(arrayOf({Value(dictionaryOf({{"k", Value(arrayOf({Value::boolean(false)}))}}))})),
            Value(arrayOf({Value(dictionaryOf({{"k", Value(arrayOf({Value::boolean(true)}))}}))})), false},
        {"empty dictionary is not empty array", Value(Dictionary::make()), Value(Array::make()), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // Comparing both ways catches a check that walks only one side: each key of {a} is also in
        // {a, b}, so the missing key shows only when the larger dictionary is walked or the sizes
        // are compared.
        EXPECT_EQ(c.b == c.a, c.equal) << c.what << " (reversed)";
    }
}

TEST(PlistDictionary, SetReplacesInPlaceAndKeepsOrder)
{
    auto dictionary
        = dictionaryOf({{"b", Value::integer(1)}, {"a", Value::integer(2)}, {"c", Value::integer(3)}});
    // The new value has another type, which must not matter: the entry keeps index 1.
    dictionary->set("a", Value::string("new"));
    ASSERT_EQ(dictionary->size(), 3u);
    EXPECT_EQ(dictionary->entries()[0].first, "b");
    EXPECT_EQ(dictionary->entries()[1].first, "a");
    EXPECT_EQ(*dictionary->entries()[1].second.asString(), "new");
    EXPECT_EQ(dictionary->entries()[2].first, "c");

    // The return value tells whether the key was there, so the second call for the same key gives
    // false.
    EXPECT_TRUE(dictionary->remove("b"));
    EXPECT_FALSE(dictionary->remove("b"));
    EXPECT_EQ(dictionary->find("b"), nullptr);
    // The entries behind the removed one move up without changing their order: a goes from index 1
    // to 0, and c from 2 to 1, where find must still reach it.
    EXPECT_EQ(dictionary->entries()[0].first, "a");
    EXPECT_EQ(dictionary->find("c")->asInteger(), 3);
}

// Large dictionaries are searched through an index; removing keys shifts positions, and the
// index must follow, also when the dictionary shrinks back below the indexed size.
TEST(PlistDictionary, LargeDictionaryStaysConsistentThroughEdits)
{
    auto dictionary = Dictionary::make();
    constexpr int kKeys = 100;
    for (int i = 0; i < kKeys; ++i)
        dictionary->set("key" + std::to_string(i), Value::integer(i));
    // Each removal moves all later entries one place forward. After the fifty even keys are gone,
    // key99 has moved from index 99 to 49.
    for (int i = 0; i < kKeys; i += 2)
        ASSERT_TRUE(dictionary->remove("key" + std::to_string(i)));
    // These keys are still present, so set must replace their values. If a stale index missed one,
    // it would be appended a second time and the size check below would fail.
    for (int i = 1; i < kKeys; i += 2)
        dictionary->set("key" + std::to_string(i), Value::integer(-i));
    ASSERT_EQ(dictionary->size(), static_cast<std::size_t>(kKeys / 2));
    for (int i = 0; i < kKeys; ++i) {
        const Value* found = dictionary->find("key" + std::to_string(i));
        if (i % 2 == 0) {
            EXPECT_EQ(found, nullptr) << i;
        } else {
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(found->asInteger(), -i);
        }
    }
    // Replacing the values has not moved any entry, so the first odd key is still in front.
    EXPECT_EQ(dictionary->entries().front().first, "key1");
    // Removes from the front until key95, key97 and key99 are left. The key passed is the one
    // stored in the entry being removed, so remove must cope with an argument that lives inside
    // the dictionary.
    while (dictionary->size() > 3)
        dictionary->remove(dictionary->entries().front().first);
    EXPECT_EQ(dictionary->find("key99")->asInteger(), -99);
    // key1 was removed in the loop above, so this adds a new entry at the back and does not revive
    // the old position.
    dictionary->set("key1", Value::integer(1));
    EXPECT_EQ(dictionary->size(), 4u);
    EXPECT_EQ(dictionary->entries().back().first, "key1");
}

// Small dictionaries answer absent keys from a summary of their keys without reading them; every
// way of changing one keeps that summary true, so a present key is always found. Keys of the
// same length, the same outer letters and the empty key meet here, against a plain map.
TEST(PlistDictionary, SmallDictionaryFindsEveryKeyItHoldsThroughEdits)
{
    const std::vector<std::string> keys = {"", "a", "b", entry::kChildren, entry::kCompDesc, entry::kManuName,
        "chn", "cn", entry::kVers, entry::kIOList, entry::kEnable, entry::kAUName, entry::kDescription,
        entry::kCompatible, "childreN", "nc"};
    // The fixed seed gives the same edits on each run, so a failing round and key can be
    // reproduced. The numbers are reduced with % because the standard fixes the engine's output
    // but not that of its distributions.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::map<std::string, std::int64_t> model;
        std::vector<Dictionary::Entry> start;
        // About a third of the keys go in at the start. The result of emplace keeps a key from
        // entering the start list twice, should one of the constants equal another string in the
        // list.
        for (const std::string& key : keys)
            if (random() % 3 == 0 && model.emplace(key, round).second)
                start.emplace_back(key, Value::integer(round));
        auto dictionary = Dictionary::fromEntries(std::move(start));
        ASSERT_NE(dictionary, nullptr);
        // No edit starts once 15 entries are held, which keeps the dictionary small. A round that
        // already starts there makes no edits.
        for (int step = 0; step < 20 && dictionary->size() < 15; ++step) {
            const std::string& key = keys[random() % keys.size()];
            switch (random() % 3) {
            case 0:
                dictionary->set(key, Value::integer(step));
                model[key] = step;
                break;
            case 1:
                // Unlike set, add must leave an existing value alone and return false, which is
                // what emplace does on the map.
                EXPECT_EQ(
                    dictionary->add(std::string(key), Value::integer(step)), model.emplace(key, step).second);
                break;
            default:
                EXPECT_EQ(dictionary->remove(key), model.erase(key) == 1);
            }
            // All keys are looked up after each step, not only the one just changed, because an
            // edit that damaged the shared summary could hide a different key.
            for (const std::string& probe : keys) {
                const Value* found = dictionary->find(probe);
                const auto expected = model.find(probe);
                ASSERT_EQ(found != nullptr, expected != model.end()) << "round " << round << " key " << probe;
                if (found != nullptr) {
                    EXPECT_EQ(found->asInteger(), expected->second);
                }
            }
        }
    }
}

TEST(PlistArray, EditsInPlace)
{
    auto array = arrayOf({Value::integer(1), Value::integer(2), Value::integer(3)});
    // Removing the middle element closes the gap, so 3 moves from index 2 to index 1.
    array->removeAt(1);
    array->removeAt(7);  // out of range: nothing happens
    ASSERT_EQ(array->size(), 2u);
    EXPECT_EQ(array->at(1).asInteger(), 3);
    // The old elements are dropped, so index 0 now holds the string and no longer the integer 1.
    array->replaceAll({Value::string("x")});
    EXPECT_EQ(*array->at(0).asString(), "x");
}
