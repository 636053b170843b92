// SPDX-License-Identifier: MIT
#include "BinaryReader.h"

#include <bit>
#include <cstring>
#include <vector>

#include "CodePoint.h"
#include "ExpansionBudget.h"
#include "ScalarText.h"

namespace plist::detail {

namespace {

// Turns the bytes of a binary property list into a tree of Values whose root must be a dictionary.
// readBinary() drives it: open() reads the trailer and must succeed before anything else,
// topIsDictionary() looks at one marker, and top() walks the objects from the root. object()
// resolves an index through the offset table and sends arrays, sets and dictionaries to methods
// that call back into it one level deeper, and other types to scalar(). The walk shares one budget
// and one set of path marks, and the first failure ends it with no partial tree.
constexpr std::size_t kHeaderSize = 8;  // "bplist00"
constexpr std::size_t kTrailerSize = 32;

enum Marker : std::uint8_t {
    kSingleton = 0x0,  // null, false, true, fill
    kInteger = 0x1,
    kReal = 0x2,
    kDate = 0x3,
    kData = 0x4,
    kAsciiString = 0x5,
    kUtf16String = 0x6,
    kUid = 0x8,
    kArray = 0xA,
    kSet = 0xC,
    kDictionary = 0xD,
};

// Object contents are checked with fits() against the object area, while bigEndian() checks
// against the whole file, because the trailer and offset table lie past that area. Once fits() has
// passed, results of bigEndian() are dereferenced untested; this holds because the object area
// ends at or before the trailer.
class BinaryTree {
public:
    BinaryTree(const std::uint8_t* bytes, std::size_t size) : mBytes(bytes), mSize(size), mBudget(size) { }

    // Reads the trailer and offset table; false when they do not fit the file.
    bool open()
    {
        // At least 8 + 1 + 32 = 41 bytes, which also keeps the subtraction below from wrapping.
        if (mSize < kHeaderSize + 1 + kTrailerSize)
            return false;
        const std::size_t trailer = mSize - kTrailerSize;
        mOffsetWidth = mBytes[trailer + 6];
        mReferenceWidth = mBytes[trailer + 7];
        const auto count = bigEndian(trailer + 8, 8);
        const auto top = bigEndian(trailer + 16, 8);
        const auto table = bigEndian(trailer + 24, 8);
        // The widths are tested before the division below, which would otherwise divide by zero,
        // and 8 bytes is the most that fits the 64-bit result of bigEndian().
        if (mOffsetWidth < 1 || mOffsetWidth > 8 || mReferenceWidth < 1 || mReferenceWidth > 8 || !count
            || !top || !table)
            return false;
        // Objects lie between the header and the offset table, which ends at the trailer.
        if (*table < kHeaderSize + 1 || *table > trailer || *count == 0 || *top >= *count
            || *count > (trailer - *table) / mOffsetWidth)
            return false;
        mObjectsEnd = static_cast<std::size_t>(*table);
        mCount = *count;
        mTop = *top;
        // One mark per object; the count was bounded by the table's room above, so a huge count in
        // a small file cannot cause a huge allocation.
        mOnPath.assign(static_cast<std::size_t>(mCount), 0);
        return true;
    }

    // Nothing when the top object is not in the file.
    std::optional<bool> topIsDictionary() const
    {
        const auto at = offsetOf(mTop);
        if (!at)
            return std::nullopt;
        return mBytes[*at] >> 4 == kDictionary;
    }

    std::optional<Value> top() { return object(mTop, 0); }

private:
    std::optional<std::uint64_t> bigEndian(std::size_t at, std::size_t width) const
    {
        // Compares by subtraction, since at + width could wrap for a large at.
        if (at > mSize || mSize - at < width)
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value = (value << 8) | mBytes[at + i];
        return value;
    }

    // Reads inside the object area only.
    bool fits(std::size_t at, std::uint64_t length) const
    {
        return at <= mObjectsEnd && length <= mObjectsEnd - at;
    }

    std::optional<std::size_t> offsetOf(std::uint64_t index) const
    {
        if (index >= mCount)
            return std::nullopt;
        // With the table at 100 and two-byte offsets, index 3 is read from bytes 106 and 107.
        const auto offset
            = bigEndian(mObjectsEnd + static_cast<std::size_t>(index) * mOffsetWidth, mOffsetWidth);
        // An accepted offset lies inside the object area, so callers read its marker byte without
        // another check.
        if (!offset || *offset < kHeaderSize || *offset >= mObjectsEnd)
            return std::nullopt;
        return static_cast<std::size_t>(*offset);
    }

    // The count that follows a marker: its low nibble, or when that is 0xF an integer object.
    // at moves past it.
    std::optional<std::uint64_t> countAt(std::size_t& at, std::uint8_t nibble) const
    {
        ++at;
        if (nibble != 0xF)
            return nibble;
        // The low nibble is the power of two of the width, so anything above 3 would not fit 64
        // bits. For the bytes 5F 11 01 00 the width is 2 and the count 256, and at ends four bytes
        // past the marker.
        if (!fits(at, 1) || mBytes[at] >> 4 != kInteger || (mBytes[at] & 0xF) > 3)
            return std::nullopt;
        const std::size_t width = std::size_t(1) << (mBytes[at] & 0xF);
        if (!fits(at + 1, width))
            return std::nullopt;
        const auto count = bigEndian(at + 1, width);
        at += 1 + width;
        return count;
    }

    // Containers recurse; everything else is read apart, so that the recursion's frames stay
    // small however deep the file.
    std::optional<Value> object(std::uint64_t index, int level)
    {
        // Charged on every visit, not once per object, because an object referred to from several
        // places is built again for each.
        if (!mBudget.takeNode())
            return std::nullopt;
        // Also proves index < mCount, which members() and dictionary() rely on when they index
        // mOnPath.
        const auto offset = offsetOf(index);
        if (!offset)
            return std::nullopt;
        const std::uint8_t marker = mBytes[*offset];
        const std::uint8_t nibble = marker & 0xF;
        switch (marker >> 4) {
        case kArray:
        case kSet: {
            auto items = members(index, *offset, nibble, level);
            if (items == nullptr)
                return std::nullopt;
            return marker >> 4 == kSet ? Value::set(items) : Value(items);
        }
        case kDictionary:
            return dictionary(index, *offset, nibble, level);
        default:
            return scalar(*offset);
        }
    }

    [[gnu::noinline]] std::optional<Value> scalar(std::size_t at)
    {
        const std::uint8_t marker = mBytes[at];
        const std::uint8_t nibble = marker & 0xF;
        switch (marker >> 4) {
        case kSingleton:
            // false and true; null and fill have no place in the tree and no written form.
            if (nibble == 0x8 || nibble == 0x9)
                return Value::boolean(nibble == 0x9);
            return std::nullopt;
        case kInteger:
            return integer(at, nibble);
        case kReal:
            return real(at, nibble);
        case kDate: {
            if (nibble != 3 || !fits(at + 1, 8))
                return std::nullopt;
            const double seconds = std::bit_cast<double>(*bigEndian(at + 1, 8));
            if (!dateText(seconds))  // no XML form would give it back
                return std::nullopt;
            return Value::dateSince2001(seconds);
        }
        case kData: {
            const auto length = countAt(at, nibble);
            // countAt() has moved at to the first data byte. The budget is charged before the copy
            // is made, so an excessive length costs no memory.
            if (!length || !fits(at, *length) || !mBudget.takeBytes(static_cast<std::size_t>(*length)))
                return std::nullopt;
            return Value::data(Data(mBytes + at, mBytes + at + *length));
        }
        case kAsciiString:
        case kUtf16String: {
            auto text = string(at);
            if (!text)
                return std::nullopt;
            return Value::string(std::move(*text));
        }
        case kUid: {
            // The nibble is the width less one, giving 1 to 16 bytes. With ten bytes, the first
            // two go to high and the last eight to value.
            const std::size_t width = nibble + 1u;
            if (!fits(at + 1, width))
                return std::nullopt;
            Uid id;
            const std::size_t lowWidth = std::min<std::size_t>(width, 8);
            if (width > 8)
                id.high = *bigEndian(at + 1, width - 8);
            id.value = *bigEndian(at + 1 + width - lowWidth, lowWidth);
            if (id.high >> 63)  // beyond what an XML integer can name
                return std::nullopt;
            return Value::uid(id);
        }
        default:
            return std::nullopt;
        }
    }

    std::optional<Value> integer(std::size_t at, std::uint8_t nibble) const
    {
        // 1, 2 and 4 bytes are unsigned; 8 and 16 bytes are two's complement.
        if (nibble > 4)
            return std::nullopt;
        // Nibbles 0 to 4 give 1, 2, 4, 8 and 16 bytes.
        const std::size_t width = std::size_t(1) << nibble;
        if (!fits(at + 1, width))
            return std::nullopt;
        // A single byte FF therefore reads as 255, while eight bytes of FF read as -1 below.
        if (width < 8)
            return Value::integer128(static_cast<Int128>(*bigEndian(at + 1, width)));
        if (width == 8)
            return Value::integer128(static_cast<std::int64_t>(*bigEndian(at + 1, 8)));
        const auto high = static_cast<std::int64_t>(*bigEndian(at + 1, 8));
        const auto low = *bigEndian(at + 9, 8);
        // The halves are joined as unsigned and only then made signed, so the sign bit of high
        // ends up as the sign of the whole.
        return Value::integer128(static_cast<Int128>(
            (static_cast<unsigned __int128>(static_cast<std::uint64_t>(high)) << 64) | low));
    }

    std::optional<Value> real(std::size_t at, std::uint8_t nibble) const
    {
        if (nibble == 2 && fits(at + 1, 4))
            return Value::real(std::bit_cast<float>(static_cast<std::uint32_t>(*bigEndian(at + 1, 4))));
        if (nibble == 3 && fits(at + 1, 8))
            return Value::real(std::bit_cast<double>(*bigEndian(at + 1, 8)));
        return std::nullopt;
    }

    // An ASCII or UTF-16 string object at at, as UTF-8; lone surrogates kept.
    std::optional<std::string> string(std::size_t at)
    {
        const std::uint8_t marker = mBytes[at];
        // Dictionary keys arrive here with no type check, so an object that is not a string must
        // be refused by the marker test further down, whatever count is read from it.
        auto length = countAt(at, marker & 0xF);
        if (!length)
            return std::nullopt;
        std::string text;
        if (marker >> 4 == kAsciiString) {
            if (!fits(at, *length) || !mBudget.takeBytes(static_cast<std::size_t>(*length)))
                return std::nullopt;
            text.assign(reinterpret_cast<const char*>(mBytes + at), static_cast<std::size_t>(*length));
            for (unsigned char c : text)
                if (c >= 0x80)  // not ASCII: its characters are unknown
                    return std::nullopt;
            return text;
        }
        // Bounding the length first keeps the doubling from wrapping. Three bytes per unit is the
        // worst case in UTF-8: a lone unit takes up to three, and a surrogate pair takes four for
        // two units.
        if (marker >> 4 != kUtf16String || *length > mObjectsEnd || !fits(at, *length * 2)
            || !mBudget.takeBytes(static_cast<std::size_t>(*length) * 3))
            return std::nullopt;
        text.reserve(static_cast<std::size_t>(*length));
        const std::size_t units = static_cast<std::size_t>(*length);
        const auto unitAt = [&](std::size_t i) -> std::uint32_t {
            return static_cast<std::uint32_t>(mBytes[at + 2 * i] << 8 | mBytes[at + 2 * i + 1]);
        };
        for (std::size_t i = 0; i < units; ++i) {
            std::uint32_t point = unitAt(i);
            // The pair's second unit is consumed by ++i, so it is not appended again: D83D DE00
            // becomes the single point 1F600. A high surrogate at the very end has no partner and
            // stays alone.
            if (isHighSurrogate(point) && i + 1 < units && isLowSurrogate(unitAt(i + 1)))
                point = combineSurrogates(point, unitAt(++i));
            appendCodePoint(text, point);
        }
        return text;
    }

    // The references that follow a container's count; at moves past them.
    std::optional<std::vector<std::uint64_t>> references(std::size_t& at, std::uint64_t count)
    {
        // The count is bounded before the multiplication so that the product cannot wrap. A count
        // of zero passes and gives an empty list.
        if (count > mObjectsEnd || !fits(at, count * mReferenceWidth))
            return std::nullopt;
        std::vector<std::uint64_t> out(static_cast<std::size_t>(count));
        for (auto& reference : out) {
            reference = *bigEndian(at, mReferenceWidth);
            at += mReferenceWidth;
        }
        return out;
    }

    // Marks a container as being read, so that one holding itself is refused.
    struct OnPath {
        // Refers into mOnPath, which must not be resized during the walk; only open() sizes it.
        std::uint8_t& mark;
        explicit OnPath(std::uint8_t& m) : mark(m) { mark = 1; }
        ~OnPath() { mark = 0; }
    };

    ArrayRef members(std::uint64_t index, std::size_t at, std::uint8_t nibble, int level)
    {
        const auto count = countAt(at, nibble);
        // The mark is tested before the guard below sets it. It is cleared on every way out, so
        // one array listed twice by its parent is read twice, while an array that reaches itself
        // finds its mark set and fails.
        if (!count || level >= kMaxNesting || mOnPath[index])
            return nullptr;
        const auto refs = references(at, *count);
        if (!refs)
            return nullptr;
        OnPath guard(mOnPath[index]);
        auto items = Array::make();
        items->reserve(refs->size());
        for (auto reference : *refs) {
            auto item = object(reference, level + 1);
            if (!item)
                return nullptr;
            items->append(std::move(*item));
        }
        return items;
    }

    std::optional<Value> dictionary(std::uint64_t index, std::size_t at, std::uint8_t nibble, int level)
    {
        const auto count = countAt(at, nibble);
        if (!count || level >= kMaxNesting || mOnPath[index])
            return std::nullopt;
        // All key references come first, then all value references, and at runs on from one list
        // to the other. With two entries and one-byte references the bytes are k0 k1 v0 v1.
        const auto keys = references(at, *count);
        const auto values = keys ? references(at, *count) : std::nullopt;
        if (!values)
            return std::nullopt;
        OnPath guard(mOnPath[index]);
        auto result = Dictionary::make();
        result->reserve(keys->size());
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const auto keyAt = offsetOf((*keys)[i]);
            // Keys are read by string() and not by object(), so their node has to be charged here.
            if (!keyAt || !mBudget.takeNode())
                return std::nullopt;
            auto key = string(*keyAt);  // a key of any other type has no XML form
            auto value = key ? object((*values)[i], level + 1) : std::nullopt;
            // A refused add() fails the whole read instead of dropping the entry.
            if (!value || !result->add(std::move(*key), std::move(*value)))
                return std::nullopt;
        }
        return Value(result);
    }

    // Borrowed, not owned: the buffer must stay alive and unchanged while the tree is in use.
    const std::uint8_t* mBytes;
    std::size_t mSize;
    // End of the object area and also the start of the offset table.
    std::size_t mObjectsEnd = 0;
    std::size_t mOffsetWidth = 0;
    std::size_t mReferenceWidth = 0;
    std::uint64_t mCount = 0;
    std::uint64_t mTop = 0;
    // Indexed by object number; nonzero while that container is being read.
    std::vector<std::uint8_t> mOnPath;
    ExpansionBudget mBudget;
};

}  // namespace

ReadResult readBinary(const std::uint8_t* bytes, std::size_t size)
{
    BinaryTree tree(bytes, size);
    const auto dictionaryOnTop = tree.open() ? tree.topIsDictionary() : std::nullopt;
    if (!dictionaryOnTop)
        return ReadFailure::Malformed;
    // Decided from the marker alone, so a file with another top type is reported as such without
    // its contents being read.
    if (!*dictionaryOnTop)
        return ReadFailure::NotADictionary;
    auto root = tree.top();
    if (!root || !root->asDictionary())
        return ReadFailure::Malformed;
    return root->asDictionary();
}

}  // namespace plist::detail
