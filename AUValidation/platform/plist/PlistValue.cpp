// SPDX-License-Identifier: MIT
#include "PlistValue.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace plist {

// Builds, reads, compares and edits the tree in memory. A Value wraps one variant: the factories
// fill it, and the accessors give its content out only when the type asked for is the one held.
// Containers sit behind shared pointers, so copies of a Value share one dictionary or array and
// see each other's edits. Dictionary lookups by key go through positionOf, which trusts mKeyBits
// and mIndex to match mEntries, so code that adds, removes or moves entries must bring both up to
// date.
Value Value::string(std::string text)
{
    return Value(Storage(std::move(text)));
}
Value Value::data(Data bytes)
{
    return Value(Storage(std::move(bytes)));
}
Value Value::integer(std::int64_t number)
{
    return integer128(number);
}
Value Value::integer128(Int128 number, SourceText text)
{
    // The cast keeps the lower 64 bits and the shift carries the sign into high: 2^64 + 5 gives
    // low 5 and high 1, while -1 gives low all ones and high -1.
    const auto low = static_cast<std::uint64_t>(number);
    const auto high = static_cast<std::int64_t>(number >> 64);
    return Value(Storage(IntegerNumber{low, high, std::move(text)}));
}
Value Value::real(double number, SourceText text)
{
    return Value(Storage(RealNumber{number, std::move(text)}));
}
Value Value::boolean(bool flag)
{
    return Value(Storage(flag));
}
Value Value::date(Date when)
{
    // Both parts merge into one double, so Date{1, 500000} becomes 1.5; far from 2001 a double is
    // too coarse to keep every microsecond.
    return dateSince2001(static_cast<double>(when.seconds) + when.microseconds / 1e6);
}
Value Value::dateSince2001(double seconds, SourceText text)
{
    return Value(Storage(DateNumber{seconds, std::move(text)}));
}
Value Value::uid(Uid id)
{
    return Value(Storage(id));
}
Value Value::set(ArrayRef members)
{
    return Value(Storage(SetMembers{std::move(members)}));
}
Value::Value(DictionaryRef dictionary) : mStorage(std::move(dictionary)) { }
Value::Value(ArrayRef array) : mStorage(std::move(array)) { }

Type Value::type() const
{
    // The variant's alternatives are declared in the order of Type.
    return static_cast<Type>(mStorage.index());
}

const std::string* Value::asString() const
{
    return std::get_if<std::string>(&mStorage);
}
const Data* Value::asData() const
{
    return std::get_if<Data>(&mStorage);
}

namespace {
template <typename T, typename Storage> std::optional<T> optionalOf(const Storage& storage)
{
    if (const T* held = std::get_if<T>(&storage))
        return *held;
    return std::nullopt;
}
}  // namespace

std::optional<Int128> Value::asInteger128() const
{
    const auto* held = std::get_if<IntegerNumber>(&mStorage);
    if (held == nullptr)
        return std::nullopt;
    // The halves are joined unsigned, so low is or-ed in without a sign of its own; high -1 with
    // low all ones comes back as -1.
    return static_cast<Int128>(
        (static_cast<unsigned __int128>(static_cast<std::uint64_t>(held->high)) << 64) | held->low);
}
std::optional<std::int64_t> Value::asInteger() const
{
    const auto wide = asInteger128();
    // The range is tested at 128 bits, before narrowing: -2^63 passes, 2^63 gives nothing.
    if (!wide || *wide < std::numeric_limits<std::int64_t>::min()
        || *wide > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return static_cast<std::int64_t>(*wide);
}
std::optional<double> Value::asReal() const
{
    if (const auto* held = std::get_if<RealNumber>(&mStorage))
        return held->number;
    return std::nullopt;
}
std::optional<bool> Value::asBoolean() const
{
    return optionalOf<bool>(mStorage);
}
std::optional<double> Value::asDateSince2001() const
{
    if (const auto* held = std::get_if<DateNumber>(&mStorage))
        return held->seconds;
    return std::nullopt;
}
std::optional<Date> Value::asDate() const
{
    const auto seconds = asDateSince2001();
    if (!seconds)
        return std::nullopt;
    // floor rounds towards minus infinity, so the fraction is not negative even before 2001: -0.25
    // gives second -1 and 750000 microseconds.
    const double whole = std::floor(*seconds);
    auto micro = static_cast<std::int32_t>(std::floor((*seconds - whole) * 1e6));
    // A tiny negative time such as -1e-20 has whole -1, and its fraction rounds to 1.0, which
    // would give 1000000 microseconds; the cap keeps the field below a full second.
    return Date{static_cast<std::int64_t>(whole), std::min(micro, 999999)};
}
std::optional<Uid> Value::asUid() const
{
    return optionalOf<Uid>(mStorage);
}
DictionaryRef Value::asDictionary() const
{
    // Null means either another type or a dictionary value holding a null reference; type() tells
    // them apart.
    return optionalOf<DictionaryRef>(mStorage).value_or(nullptr);
}
ArrayRef Value::asArray() const
{
    return optionalOf<ArrayRef>(mStorage).value_or(nullptr);
}
ArrayRef Value::asSet() const
{
    if (const auto* held = std::get_if<SetMembers>(&mStorage))
        return held->members;
    return nullptr;
}

// The pointer is borrowed: it holds only while some reference keeps the dictionary alive.
const Dictionary* Value::dictionaryPointer() const
{
    const auto* held = std::get_if<DictionaryRef>(&mStorage);
    return held != nullptr ? held->get() : nullptr;
}
const Array* Value::arrayPointer() const
{
    const auto* held = std::get_if<ArrayRef>(&mStorage);
    return held != nullptr ? held->get() : nullptr;
}
const Array* Value::setPointer() const
{
    const auto* held = std::get_if<SetMembers>(&mStorage);
    return held != nullptr ? held->members.get() : nullptr;
}

const std::string* Value::sourceText() const
{
    const SourceText* text = nullptr;
    if (const auto* integer = std::get_if<IntegerNumber>(&mStorage))
        text = &integer->text;
    else if (const auto* real = std::get_if<RealNumber>(&mStorage))
        text = &real->text;
    else if (const auto* date = std::get_if<DateNumber>(&mStorage))
        text = &date->text;
    // Two nulls are possible here: the value is of a type that has no source text, or it is a
    // number or date for which none was kept.
    return text != nullptr && *text != nullptr ? text->get() : nullptr;
}

namespace {
// Containers compare by contents, not by identity; a null reference equals only another.
template <typename Ref> bool sameContents(const Ref& a, const Ref& b)
{
    // Comparing identity first skips the deep walk for a shared container, and settles two null
    // references before anything is dereferenced.
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return *a == *b;
}

bool sameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}
}  // namespace

bool operator==(const Value& a, const Value& b)
{
    // Once the types are known to match, the accessors below cannot come back empty, so their
    // results are dereferenced unchecked. It also makes integer 1 and real 1.0 different.
    if (a.mStorage.index() != b.mStorage.index())
        return false;
    switch (a.type()) {
    case Type::Dictionary:
        return sameContents(a.asDictionary(), b.asDictionary());
    case Type::Array:
        return sameContents(a.asArray(), b.asArray());
    case Type::Set:
        return sameContents(a.asSet(), b.asSet());
    case Type::Integer:
        return a.asInteger128() == b.asInteger128();
    case Type::Real:
        return sameNumber(*a.asReal(), *b.asReal());
    case Type::Date:
        return sameNumber(*a.asDateSince2001(), *b.asDateSince2001());
    case Type::String:
        return *a.asString() == *b.asString();
    case Type::Data:
        return *a.asData() == *b.asData();
    case Type::Boolean:
        return a.asBoolean() == b.asBoolean();
    case Type::Uid:
        return a.asUid() == b.asUid();
    }
    return false;
}

// --- Dictionary ---------------------------------------------------------------------------

DictionaryRef Dictionary::make()
{
    return std::make_shared<Dictionary>();
}

DictionaryRef Dictionary::fromEntries(std::vector<Entry>&& entries)
{
    auto dictionary = make();
    dictionary->mEntries = std::move(entries);
    const auto& held = dictionary->mEntries;
    dictionary->rebuildIndex();
    // emplace in rebuildIndex ignores a key it already has, so a repeated key leaves the index
    // smaller than the list: 20 entries with one key given twice index as 19.
    if (dictionary->mIndex != nullptr)
        return dictionary->mIndex->size() == held.size() ? dictionary : nullptr;
    // Without an index there are at most 15 entries, so comparing every pair costs at most 105
    // comparisons.
    for (std::size_t i = 1; i < held.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (held[i].first == held[j].first)
                return nullptr;
    return dictionary;
}

// Hashing a view, together with is_transparent, lets the index be searched without building a
// string for each lookup.
std::size_t Dictionary::KeyHash::operator()(std::string_view key) const noexcept
{
    return std::hash<std::string_view>{}(key);
}

// Only the low six bits of the sum count. For "a" it is 31 + 97 * 7 + 97 * 13 = 1971, which gives
// bit 51; the empty key gives bit 0. Keys such as "aba" and "aca" share a bit, so a set bit proves
// nothing and the keys must still be compared.
std::uint64_t Dictionary::keyBit(std::string_view key) noexcept
{
    const std::size_t outer = key.empty()
        ? 0
        : static_cast<unsigned char>(key.front()) * 7u + static_cast<unsigned char>(key.back()) * 13u;
    return std::uint64_t{1} << ((key.size() * 31u + outer) & 63u);
}

std::optional<std::size_t> Dictionary::positionOf(std::string_view key) const
{
    if (mIndex != nullptr) {
        auto found = mIndex->find(key);
        if (found == mIndex->end())
            return std::nullopt;
        return found->second;
    }
    if ((mKeyBits & keyBit(key)) == 0)
        return std::nullopt;
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].first == key)
            return i;
    return std::nullopt;
}

void Dictionary::rebuildIndex()
{
    mKeyBits = 0;
    for (const Entry& entry : mEntries)
        mKeyBits |= keyBit(entry.first);
    // Removing a key can take a dictionary from 16 entries to 15; the index is then dropped and
    // positionOf goes back to the bits and the scan.
    if (mEntries.size() < kIndexFrom) {
        mIndex.reset();
        return;
    }
    mIndex = std::make_unique<Index>();
    mIndex->reserve(mEntries.size());
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        mIndex->emplace(mEntries[i].first, i);
}

// The result points into mEntries, so adding or removing a key can leave it dangling.
const Value* Dictionary::find(std::string_view key) const
{
    auto position = positionOf(key);
    return position ? &mEntries[*position].second : nullptr;
}

void Dictionary::set(std::string_view key, Value value)
{
    if (auto position = positionOf(key)) {
        // The key and its position stay as they are, so neither the bits nor the index need a
        // change.
        mEntries[*position].second = std::move(value);
        return;
    }
    add(std::string(key), std::move(value));
}

bool Dictionary::add(std::string&& key, Value&& value)
{
    // This comes before any move, so on false the caller's key and value are still intact.
    if (positionOf(key))
        return false;
    mEntries.emplace_back(std::move(key), std::move(value));
    // key has been moved from by now, so the stored copy is read instead.
    mKeyBits |= keyBit(mEntries.back().first);
    // An existing index only needs the new last position; the 16th entry is the one that first
    // builds it, over all entries.
    if (mIndex != nullptr)
        mIndex->emplace(mEntries.back().first, mEntries.size() - 1);
    else if (mEntries.size() >= kIndexFrom)
        rebuildIndex();
    return true;
}

bool Dictionary::remove(std::string_view key)
{
    auto position = positionOf(key);
    if (!position)
        return false;
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(*position));
    // Erasing shifts every later position down by one, and the removed key's bit may belong to
    // other keys too, so both are made afresh. Each removal therefore costs time linear in the
    // size.
    rebuildIndex();
    return true;
}

bool operator==(const Dictionary& a, const Dictionary& b)
{
    if (&a == &b)
        return true;
    // Keys are unique within a dictionary, so with equal sizes it is enough to find each key of a
    // in b; no second pass from b to a is needed.
    if (a.size() != b.size())
        return false;
    for (const auto& [key, value] : a.mEntries) {
        const Value* other = b.find(key);
        if (other == nullptr || !(value == *other))
            return false;
    }
    return true;
}

// --- Array --------------------------------------------------------------------------------

ArrayRef Array::make()
{
    return std::make_shared<Array>();
}

ArrayRef Array::fromItems(std::vector<Value>&& items)
{
    auto array = make();
    array->mItems = std::move(items);
    return array;
}

// With positions {2, 0, 1}, the items a, b, c become c, a, b.
bool Array::reorder(const std::vector<std::uint32_t>& positions)
{
    if (positions.size() != mItems.size())
        return false;
    // As many positions as items, all in range and none repeated, make a permutation. This is
    // settled before the first move, since a repeated position would pick up an item already moved
    // from.
    std::vector<bool> seen(positions.size());
    for (const std::uint32_t at : positions) {
        if (at >= positions.size() || seen[at])
            return false;
        seen[at] = true;
    }
    std::vector<Value> ordered;
    ordered.reserve(mItems.size());
    for (const std::uint32_t at : positions)
        ordered.push_back(std::move(mItems[at]));
    mItems = std::move(ordered);
    return true;
}

// An index past the end is ignored; otherwise the later items move down by one.
void Array::removeAt(std::size_t index)
{
    if (index < mItems.size())
        mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(index));
}

bool operator==(const Array& a, const Array& b)
{
    return &a == &b || a.mItems == b.mItems;
}

}  // namespace plist
