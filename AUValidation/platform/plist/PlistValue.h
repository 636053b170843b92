// SPDX-License-Identifier: MIT
#pragma once
// The in-memory property-list tree. Dictionaries and arrays are shared objects changed in
// place, so that a dictionary keeps its identity while it is sorted, edited or shown.
// Scalars (strings, data, numbers, booleans, dates, uids) are values: replaced, never changed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace plist {

class Dictionary;
class Array;
using DictionaryRef = std::shared_ptr<Dictionary>;
using ArrayRef = std::shared_ptr<Array>;
using Data = std::vector<std::uint8_t>;

// The binary format carries integers of up to 128 bits; XML text may name any of them.
__extension__ typedef __int128 Int128;

// Whole seconds and microseconds since 2001-01-01 00:00:00 UTC, as the file format counts
// them. A date value itself is the format's 64-bit real number of seconds (see dateSince2001),
// which this form shows rounded down to the microsecond.
struct Date {
    std::int64_t seconds = 0;
    std::int32_t microseconds = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

// Binary files give uids up to 16 bytes; high holds the upper 64 bits.
struct Uid {
    std::uint64_t value = 0;
    std::uint64_t high = 0;
    friend bool operator==(const Uid&, const Uid&) = default;
};

enum class Type { String, Data, Integer, Real, Boolean, Date, Uid, Dictionary, Array, Set };

// The exact text an integer, real or date was read from, kept only when writing the value
// afresh would give other text; shared, since values are copied and never changed.
using SourceText = std::shared_ptr<const std::string>;

class Value {
public:
    static Value string(std::string text);
    static Value data(Data bytes);
    static Value integer(std::int64_t number);
    static Value integer128(Int128 number, SourceText text = nullptr);
    static Value real(double number, SourceText text = nullptr);
    static Value boolean(bool flag);
    static Value date(Date when);
    static Value dateSince2001(double seconds, SourceText text = nullptr);
    static Value uid(Uid id);
    static Value set(ArrayRef members);  // an unordered collection, kept in the order read
    Value(DictionaryRef dictionary);  // NOLINT: a container reference is a value
    Value(ArrayRef array);  // NOLINT

    Type type() const;

    // Each accessor gives nothing when the value has another type.
    const std::string* asString() const;
    const Data* asData() const;
    std::optional<std::int64_t> asInteger() const;  // also nothing when beyond 64-bit signed
    std::optional<Int128> asInteger128() const;
    std::optional<double> asReal() const;
    std::optional<bool> asBoolean() const;
    std::optional<Date> asDate() const;
    std::optional<double> asDateSince2001() const;
    std::optional<Uid> asUid() const;
    DictionaryRef asDictionary() const;
    ArrayRef asArray() const;
    ArrayRef asSet() const;
    // The same containers without taking a reference, for readers that only look.
    const Dictionary* dictionaryPointer() const;
    const Array* arrayPointer() const;
    const Array* setPointer() const;

    // The text an integer, real or date was read from when it differs from its written form.
    const std::string* sourceText() const;

    // Deep equality: same type and same contents; dictionaries compare regardless of key order,
    // reals and dates by number (every NaN equals every NaN), not by source text.
    friend bool operator==(const Value& a, const Value& b);

private:
    // The halves keep the variant 8-byte aligned, and so small.
    struct IntegerNumber {
        std::uint64_t low;
        std::int64_t high;
        SourceText text;
    };
    struct RealNumber {
        double number;
        SourceText text;
    };
    struct DateNumber {
        double seconds;
        SourceText text;
    };
    struct SetMembers {
        ArrayRef members;
    };
    using Storage = std::variant<std::string, Data, IntegerNumber, RealNumber, bool, DateNumber, Uid,
        DictionaryRef, ArrayRef, SetMembers>;
    explicit Value(Storage storage) : mStorage(std::move(storage)) { }
    Storage mStorage;
};

// Keys keep the order in which they were read or first set, so a file is written back in the
// order it came in.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    static DictionaryRef make();
    // A dictionary of exactly these entries; nothing when a key is given twice.
    static DictionaryRef fromEntries(std::vector<Entry>&& entries);
    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    const Value* find(std::string_view key) const;
    void set(std::string_view key, Value value);  // replaces in place or appends
    bool add(std::string&& key, Value&& value);  // appends; false, changing nothing, when present
    void reserve(std::size_t count) { mEntries.reserve(count); }
    bool remove(std::string_view key);  // true when the key was there
    std::size_t size() const { return mEntries.size(); }
    const std::vector<Entry>& entries() const { return mEntries; }

    friend bool operator==(const Dictionary& a, const Dictionary& b);

private:
    // Small dictionaries (every AU entry) are searched in place; a large one (a file may hold
    // many thousands of keys) gets a key index so that loading it stays linear.
    static constexpr std::size_t kIndexFrom = 16;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept;
    };
    std::optional<std::size_t> positionOf(std::string_view key) const;
    void rebuildIndex();  // also remakes mKeyBits
    // One bit per key, from its length and outer letters: a key whose bit is clear is not in a
    // small dictionary, which answers most lookups of absent keys (an entry without children)
    // without reading the keys.
    static std::uint64_t keyBit(std::string_view key) noexcept;

    std::vector<Entry> mEntries;
    std::uint64_t mKeyBits = 0;
    using Index = std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>>;
    std::unique_ptr<Index> mIndex;  // only for large dictionaries, so small ones stay small
};

class Array {
public:
    static ArrayRef make();
    static ArrayRef fromItems(std::vector<Value>&& items);
    Array() = default;
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    std::size_t size() const { return mItems.size(); }
    const Value& at(std::size_t index) const { return mItems.at(index); }
    const std::vector<Value>& items() const { return mItems; }
    void append(Value value) { mItems.push_back(std::move(value)); }
    void reserve(std::size_t count) { mItems.reserve(count); }
    void removeAt(std::size_t index);
    void replaceAll(std::vector<Value> items) { mItems = std::move(items); }
    // Puts the item at positions[i] at i, moving the items; false, changing nothing, unless
    // positions holds every position once.
    bool reorder(const std::vector<std::uint32_t>& positions);

    friend bool operator==(const Array& a, const Array& b);

private:
    std::vector<Value> mItems;
};

}  // namespace plist
