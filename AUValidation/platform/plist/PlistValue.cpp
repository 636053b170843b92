#include "PlistValue.h"

#include <functional>

namespace plist {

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
    return Value(Storage(number));
}
Value Value::real(double number)
{
    return Value(Storage(number));
}
Value Value::boolean(bool flag)
{
    return Value(Storage(flag));
}
Value Value::date(Date when)
{
    return Value(Storage(when));
}
Value Value::uid(Uid id)
{
    return Value(Storage(id));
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

std::optional<std::int64_t> Value::asInteger() const
{
    return optionalOf<std::int64_t>(mStorage);
}
std::optional<double> Value::asReal() const
{
    return optionalOf<double>(mStorage);
}
std::optional<bool> Value::asBoolean() const
{
    return optionalOf<bool>(mStorage);
}
std::optional<Date> Value::asDate() const
{
    return optionalOf<Date>(mStorage);
}
std::optional<Uid> Value::asUid() const
{
    return optionalOf<Uid>(mStorage);
}
DictionaryRef Value::asDictionary() const
{
    return optionalOf<DictionaryRef>(mStorage).value_or(nullptr);
}
ArrayRef Value::asArray() const
{
    return optionalOf<ArrayRef>(mStorage).value_or(nullptr);
}

namespace {
// Containers compare by contents, not by identity; a null reference equals only another.
template <typename Ref> bool sameContents(const Ref& a, const Ref& b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return *a == *b;
}
}  // namespace

bool operator==(const Value& a, const Value& b)
{
    if (a.mStorage.index() != b.mStorage.index())
        return false;
    if (auto da = a.asDictionary())
        return sameContents(da, b.asDictionary());
    if (auto aa = a.asArray())
        return sameContents(aa, b.asArray());
    if (a.type() == Type::Dictionary)
        return !b.asDictionary();
    if (a.type() == Type::Array)
        return !b.asArray();
    return a.mStorage == b.mStorage;
}

// --- Dictionary ---------------------------------------------------------------------------

DictionaryRef Dictionary::make()
{
    return std::make_shared<Dictionary>();
}

std::size_t Dictionary::KeyHash::operator()(std::string_view key) const noexcept
{
    return std::hash<std::string_view>{}(key);
}

std::optional<std::size_t> Dictionary::positionOf(std::string_view key) const
{
    if (!mIndex.empty()) {
        auto found = mIndex.find(key);
        if (found == mIndex.end())
            return std::nullopt;
        return found->second;
    }
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].first == key)
            return i;
    return std::nullopt;
}

void Dictionary::rebuildIndex()
{
    mIndex.clear();
    if (mEntries.size() < kIndexFrom)
        return;
    mIndex.reserve(mEntries.size());
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        mIndex.emplace(mEntries[i].first, i);
}

const Value* Dictionary::find(std::string_view key) const
{
    auto position = positionOf(key);
    return position ? &mEntries[*position].second : nullptr;
}

void Dictionary::set(std::string_view key, Value value)
{
    if (auto position = positionOf(key)) {
        mEntries[*position].second = std::move(value);
        return;
    }
    mEntries.emplace_back(std::string(key), std::move(value));
    if (!mIndex.empty())
        mIndex.emplace(mEntries.back().first, mEntries.size() - 1);
    else if (mEntries.size() >= kIndexFrom)
        rebuildIndex();
}

bool Dictionary::remove(std::string_view key)
{
    auto position = positionOf(key);
    if (!position)
        return false;
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(*position));
    rebuildIndex();
    return true;
}

bool operator==(const Dictionary& a, const Dictionary& b)
{
    if (&a == &b)
        return true;
    if (a.size() != b.size())
        return false;
    for (const auto& [key, value] : a.mEntries) {
        const Value* other = b.find(key);
        if (!other || !(value == *other))
            return false;
    }
    return true;
}

// --- Array --------------------------------------------------------------------------------

ArrayRef Array::make()
{
    return std::make_shared<Array>();
}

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
