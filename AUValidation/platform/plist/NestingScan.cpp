#include "NestingScan.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace plist::detail {

namespace {

// Position just past the first occurrence of terminator at or after from, or size if none.
std::size_t skipPast(
    const std::uint8_t* bytes, std::size_t size, std::size_t from, std::string_view terminator)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const std::size_t found = text.find(terminator, from);
    return found == std::string_view::npos ? size : found + terminator.size();
}

bool startsWith(const std::uint8_t* bytes, std::size_t size, std::size_t at, std::string_view prefix)
{
    return at + prefix.size() <= size && std::memcmp(bytes + at, prefix.data(), prefix.size()) == 0;
}

bool isNameEnd(std::uint8_t c)
{
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

bool xmlNestingWithin(const std::uint8_t* bytes, std::size_t size, int maxLevels)
{
    int depth = 0;
    std::size_t at = 0;
    while (at < size) {
        if (bytes[at] != '<') {
            ++at;
            continue;
        }
        // Comments, character data, declarations and processing instructions may hold text
        // that looks like tags.
        if (startsWith(bytes, size, at, "<!--")) {
            at = skipPast(bytes, size, at + 4, "-->");
            continue;
        }
        if (startsWith(bytes, size, at, "<![CDATA[")) {
            at = skipPast(bytes, size, at + 9, "]]>");
            continue;
        }
        if (startsWith(bytes, size, at, "<?")) {
            at = skipPast(bytes, size, at + 2, "?>");
            continue;
        }
        if (startsWith(bytes, size, at, "<!")) {
            at = skipPast(bytes, size, at + 2, ">");
            continue;
        }

        const bool closing = at + 1 < size && bytes[at + 1] == '/';
        std::size_t nameStart = at + (closing ? 2 : 1);
        std::size_t nameEnd = nameStart;
        while (nameEnd < size && !isNameEnd(bytes[nameEnd]))
            ++nameEnd;
        const std::string_view name(reinterpret_cast<const char*>(bytes) + nameStart, nameEnd - nameStart);
        const std::size_t tagEnd = skipPast(bytes, size, nameEnd, ">");
        if (name == "array" || name == "dict") {
            const bool selfClosing = !closing && tagEnd >= 2 && tagEnd <= size && bytes[tagEnd - 2] == '/';
            if (closing) {
                if (depth > 0)
                    --depth;
            } else if (!selfClosing && ++depth > maxLevels) {
                return false;
            }
        }
        at = tagEnd;
    }
    return true;
}

namespace {

std::optional<std::uint64_t> readBigEndian(
    const std::uint8_t* bytes, std::size_t size, std::size_t at, std::size_t width)
{
    if (width == 0 || width > 8 || at > size || size - at < width)
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// The object table of a binary property list, as far as nesting needs it.
class BinaryObjects {
public:
    static std::optional<BinaryObjects> open(const std::uint8_t* bytes, std::size_t size)
    {
        constexpr std::size_t kHeader = 8, kTrailer = 32;
        if (size < kHeader + kTrailer)
            return std::nullopt;
        BinaryObjects objects(bytes, size - kTrailer);
        const std::uint8_t* trailer = bytes + size - kTrailer;
        objects.mOffsetWidth = trailer[6];
        objects.mRefWidth = trailer[7];
        auto count = readBigEndian(trailer, kTrailer, 8, 8);
        auto top = readBigEndian(trailer, kTrailer, 16, 8);
        auto table = readBigEndian(trailer, kTrailer, 24, 8);
        if (objects.mOffsetWidth < 1 || objects.mOffsetWidth > 8 || objects.mRefWidth < 1
            || objects.mRefWidth > 8 || !count || !top || !table || *count == 0 || *top >= *count
            || *table > objects.mEnd || (objects.mEnd - *table) / objects.mOffsetWidth < *count)
            return std::nullopt;
        objects.mCount = *count;
        objects.mTop = *top;
        objects.mTable = *table;
        return objects;
    }

    std::uint64_t count() const { return mCount; }
    std::uint64_t top() const { return mTop; }

    struct Contents {
        bool container = false;
        std::vector<std::uint64_t> children;  // for a dictionary its keys, then its values
        std::size_t keys = 0;
    };

    // Only string keys free of zero characters are let through: libplist aborts on a UTF-16
    // key holding one and silently cuts an ASCII key short at it.
    bool isPlainKey(std::uint64_t object) const
    {
        auto offset = readBigEndian(mBytes, mEnd, mTable + object * mOffsetWidth, mOffsetWidth);
        if (!offset || *offset >= mEnd)
            return false;
        std::size_t at = *offset;
        const std::uint8_t marker = mBytes[at++];
        const int kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6)
            return false;
        auto length = lengthAfterMarker(marker, at);
        if (!length)
            return false;
        const std::size_t unit = kind == 0x6 ? 2 : 1;
        if (*length > (mEnd - at) / unit)
            return false;
        for (std::uint64_t i = 0; i < *length; ++i) {
            const std::size_t first = at + i * unit;
            if (mBytes[first] == 0 && (unit == 1 || mBytes[first + 1] == 0))
                return false;
        }
        return true;
    }

    // What an object refers to; nothing when the object cannot be read.
    std::optional<Contents> contents(std::uint64_t object) const
    {
        auto offset = readBigEndian(mBytes, mEnd, mTable + object * mOffsetWidth, mOffsetWidth);
        if (!offset || *offset >= mEnd)
            return std::nullopt;
        std::size_t at = *offset;
        const std::uint8_t marker = mBytes[at++];
        const int kind = marker >> 4;
        const bool isArrayOrSet = kind == 0xA || kind == 0xC;
        if (!isArrayOrSet && kind != 0xD)
            return Contents{};

        auto items = lengthAfterMarker(marker, at);
        if (!items)
            return std::nullopt;
        const std::uint64_t refs = isArrayOrSet ? *items : *items * 2;
        if (*items > mEnd || at > mEnd || (mEnd - at) / mRefWidth < refs)
            return std::nullopt;
        Contents result{true, {}, isArrayOrSet ? 0 : static_cast<std::size_t>(*items)};
        result.children.reserve(refs);
        for (std::uint64_t i = 0; i < refs; ++i) {
            auto ref = readBigEndian(mBytes, mEnd, at + i * mRefWidth, mRefWidth);
            if (!ref || *ref >= mCount)
                return std::nullopt;
            result.children.push_back(*ref);
        }
        return result;
    }

private:
    // An object's count sits in the marker's low half, or in an integer object after it when
    // that half is all ones; at moves past what was read.
    std::optional<std::uint64_t> lengthAfterMarker(std::uint8_t marker, std::size_t& at) const
    {
        if ((marker & 0x0F) != 0x0F)
            return marker & 0x0F;
        if (at >= mEnd || (mBytes[at] >> 4) != 0x1)
            return std::nullopt;
        const std::size_t width = std::size_t{1} << (mBytes[at] & 0x0F);
        auto length = readBigEndian(mBytes, mEnd, at + 1, width);
        if (length)
            at += 1 + width;
        return length;
    }

    BinaryObjects(const std::uint8_t* bytes, std::size_t end) : mBytes(bytes), mEnd(end) { }
    const std::uint8_t* mBytes;
    std::size_t mEnd;  // where the trailer begins
    std::size_t mOffsetWidth = 0, mRefWidth = 0;
    std::uint64_t mCount = 0, mTop = 0, mTable = 0;
};

}  // namespace

bool binaryObjectsSafe(const std::uint8_t* bytes, std::size_t size, int maxLevels)
{
    auto objects = BinaryObjects::open(bytes, size);
    if (!objects)
        return false;

    // Depth-first walk over containers on an explicit stack; each container's height is
    // remembered, so shared objects are walked once and the work stays linear in the number
    // of references.
    constexpr int kUnknown = -1, kOnPath = -2;
    std::vector<int> height(objects->count(), kUnknown);
    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> children;
        std::size_t next = 0;
        int tallestChild = 0;
    };
    std::vector<Frame> path;

    // Scalars get height 0 at once; a container goes on the path. False when unreadable.
    auto visit = [&](std::uint64_t object) -> bool {
        auto contents = objects->contents(object);
        if (!contents)
            return false;
        if (!contents->container) {
            height[object] = 0;
            return true;
        }
        for (std::size_t i = 0; i < contents->keys; ++i)
            if (!objects->isPlainKey(contents->children[i]))
                return false;
        height[object] = kOnPath;
        path.push_back(Frame{object, std::move(contents->children)});
        return path.size() <= static_cast<std::size_t>(maxLevels);
    };
    if (!visit(objects->top()))
        return false;

    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next < frame.children.size()) {
            const std::uint64_t child = frame.children[frame.next++];
            if (height[child] == kOnPath)
                return false;  // contains itself
            if (height[child] == kUnknown && !visit(child))
                return false;
            if (height[child] >= 0)
                frame.tallestChild = std::max(frame.tallestChild, height[child]);
            continue;
        }
        // The path bounds how deep a walk goes, but a remembered height can make a chain
        // longer than any path walked, so the height itself is checked too.
        const int own = frame.tallestChild + 1;
        if (own > maxLevels)
            return false;
        height[frame.object] = own;
        path.pop_back();
        if (!path.empty())
            path.back().tallestChild = std::max(path.back().tallestChild, own);
    }
    return true;
}

}  // namespace plist::detail
