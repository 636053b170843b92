// SPDX-License-Identifier: MIT
#include "FolderIndex.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "Crc64.h"
#include "FileBytes.h"

namespace registry {

namespace {

constexpr char kMagic[8] = {'A', 'U', 'V', 'R', 'E', 'G', 'I', '3'};
// The file ends with the check of every byte before it, so that a damaged index (a bit flipped,
// a count or a code changed by hand) is no index.
constexpr std::size_t kCheckSize = sizeof(std::uint64_t);
// An index larger than this is not one of ours.
constexpr std::uint64_t kMaxIndexSize = 64ull * 1024 * 1024;

class Writer {
public:
    void bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        mOut.insert(mOut.end(), p, p + size);
    }
    void u32(std::uint32_t value) { bytes(&value, sizeof value); }
    void i64(std::int64_t value) { bytes(&value, sizeof value); }
    void text(const std::string& value)
    {
        u32(static_cast<std::uint32_t>(value.size()));
        bytes(value.data(), value.size());
    }
    void stamp(const bundle::FileStamp& value)
    {
        for (const std::int64_t field : value.fields())
            i64(field);
    }
    // The bytes, with their check appended.
    bundle::Bytes take()
    {
        const std::uint64_t check = crc64(mOut.data(), mOut.size());
        bytes(&check, sizeof check);
        return std::move(mOut);
    }

private:
    bundle::Bytes mOut;
};

// Every read is checked against the bytes left; one failure fails the rest.
class Reader {
public:
    // Reads the first size bytes of in.
    Reader(const bundle::Bytes& in, std::size_t size) : mIn(in), mSize(size) { }
    bool ok() const { return mOk; }
    bool atEnd() const { return mAt == mSize; }
    bool bytes(void* out, std::size_t size)
    {
        if (!mOk || mSize - mAt < size)
            return mOk = false;
        std::memcpy(out, mIn.data() + mAt, size);
        mAt += size;
        return true;
    }
    std::uint32_t u32()
    {
        std::uint32_t value = 0;
        bytes(&value, sizeof value);
        return value;
    }
    std::int64_t i64()
    {
        std::int64_t value = 0;
        bytes(&value, sizeof value);
        return value;
    }
    std::string text()
    {
        const ReadFolderIndex::Text place = textPlace();
        if (!mOk)
            return {};
        return {reinterpret_cast<const char*>(mIn.data() + place.offset), place.size};
    }
    // Skips a text; where it lies.
    ReadFolderIndex::Text textPlace()
    {
        const std::uint32_t size = u32();
        if (!mOk || mSize - mAt < size) {
            mOk = false;
            return {};
        }
        const ReadFolderIndex::Text place{static_cast<std::uint32_t>(mAt), size};
        mAt += size;
        return place;
    }
    bundle::FileStamp stamp()
    {
        bundle::FileStamp::Fields fields{};
        for (std::int64_t& field : fields)
            field = i64();
        return bundle::FileStamp::fromFields(fields);
    }
    // A count of items each at least itemSize bytes long, which the bytes left can hold.
    std::uint32_t count(std::size_t itemSize)
    {
        const std::uint32_t n = u32();
        if (mOk && (mSize - mAt) / itemSize < n)
            mOk = false;
        return mOk ? n : 0;
    }

private:
    const bundle::Bytes& mIn;
    std::size_t mSize = 0;
    std::size_t mAt = 0;
    bool mOk = true;
};

// FNV-1a: a file name that depends on the folder's path alone.
std::uint64_t pathHash(const std::string& path)
{
    // Two paths may share a hash and so a file name; the path stored in the file is what tells
    // them apart on reading.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : path) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace

std::string folderIndexPath(const std::string& indexFolder, const std::string& folderPath)
{
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.index", static_cast<unsigned long long>(pathHash(folderPath)));
    return indexFolder + "/" + name;
}

bool isPlainBundleName(std::string_view name)
{
    constexpr std::string_view suffix = ".component";
    // The strict size comparison refuses a bare ".component", which has nothing before the suffix.
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix
        && name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

namespace {

// CFBundleExecutable as the bundle reader takes it: a plain name, or nothing.
bool isPlainExecutableName(std::string_view name)
{
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos
        && name != "." && name != "..";
}

// A bundle can register one set of codes once, and no more than its files could hold.
bool registrationsPlausible(
    const ReadFolderIndex::Registration* first, std::size_t count, const BundleStamps& stamps)
{
    // A negative recorded size counts as 0 so that it cannot lower the other file's share. Sizes
    // of 100 and 20 allow 120 / 8 = 15 registrations; two missing files allow none.
    const std::int64_t bytes = std::max<std::int64_t>(stamps.infoPlist.size, 0)
        + std::max<std::int64_t>(stamps.resourceFile.size, 0);
    if (static_cast<std::int64_t>(count) > bytes / kMinBytesPerRegistration)
        return false;
    // Flags are left out, so the same three codes with different flags still count as a duplicate.
    // Sorting this copy brings equal codes together and leaves the index in the bundle's order.
    std::vector<std::array<OSType, 3>> codes;
    codes.reserve(count);
    for (std::size_t r = 0; r < count; ++r)
        codes.push_back({first[r].codes.type, first[r].codes.subType, first[r].codes.manufacturer});
    std::sort(codes.begin(), codes.end());
    return std::adjacent_find(codes.begin(), codes.end()) == codes.end();
}

}  // namespace

std::optional<ReadFolderIndex> readFolderIndex(const std::string& path, const std::string& folderPath)
{
    std::optional<bundle::Bytes> bytes = bundle::readFileBytes(path, kMaxIndexSize);
    if (!bytes)
        return std::nullopt;
    ReadFolderIndex index;
    index.bytes = std::move(*bytes);
    if (index.bytes.size() < sizeof kMagic + kCheckSize)
        return std::nullopt;
    const std::size_t checked = index.bytes.size() - kCheckSize;
    std::uint64_t check = 0;
    std::memcpy(&check, index.bytes.data() + checked, sizeof check);
    if (check != crc64(index.bytes.data(), checked))
        return std::nullopt;
    Reader in(index.bytes, checked);
    char magic[sizeof kMagic] = {};
    in.bytes(magic, sizeof magic);
    if (!in.ok() || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || in.text() != folderPath)
        return std::nullopt;
    index.stamp = in.stamp();
    // Each bundle takes at least its two text sizes, four stamps and a count.
    const std::uint32_t bundles = in.count(8 + 4 * sizeof(bundle::FileStamp::Fields) + 4);
    index.bundles.reserve(bundles);
    for (std::uint32_t b = 0; b < bundles && in.ok(); ++b) {
        ReadFolderIndex::Listed& listed = index.bundles.emplace_back();
        listed.name = in.textPlace();
        listed.executable = in.textPlace();
        listed.stamps = {in.stamp(), in.stamp(), in.stamp(), in.stamp()};
        const std::string_view name = index.text(listed.name);
        // Strictly in the folder's order: no bundle twice, and the order a full read gives.
        if (!in.ok() || !isPlainBundleName(name) || !isPlainExecutableName(index.text(listed.executable))
            || (b > 0 && !(index.text(index.bundles[b - 1].name) < name))) {
            return std::nullopt;
        }
        const std::size_t first = index.registrations.size();
        const std::uint32_t registrations = in.count(16);
        listed.firstRegistration = static_cast<std::uint32_t>(first);
        listed.registrationCount = registrations;
        for (std::uint32_t r = 0; r < registrations; ++r) {
            ReadFolderIndex::Registration& registration = index.registrations.emplace_back();
            registration.codes.type = in.u32();
            registration.codes.subType = in.u32();
            registration.codes.manufacturer = in.u32();
            registration.codes.flags = in.u32();
            registration.bundle = b;
        }
        if (!registrationsPlausible(index.registrations.data() + first, registrations, listed.stamps))
            return std::nullopt;
    }
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return index;
}

bool writeFolderIndex(const std::string& indexFolder, const FolderIndex& index)
{
    ::mkdir(indexFolder.c_str(), 0700);
    Writer out;
    out.bytes(kMagic, sizeof kMagic);
    out.text(index.folderPath);
    out.stamp(index.stamp);
    out.u32(static_cast<std::uint32_t>(index.bundles.size()));
    for (const FolderIndex::Bundle& bundle : index.bundles) {
        out.text(bundle.name);
        out.text(bundle.executable);
        for (const bundle::FileStamp* stamp : {&bundle.stamps.folder, &bundle.stamps.contents,
                 &bundle.stamps.infoPlist, &bundle.stamps.resourceFile})
            out.stamp(*stamp);
        out.u32(static_cast<std::uint32_t>(bundle.registrations.size()));
        for (const FolderIndex::Codes& codes : bundle.registrations) {
            out.u32(codes.type);
            out.u32(codes.subType);
            out.u32(codes.manufacturer);
            out.u32(codes.flags);
        }
    }
    // An index that already says this, in a file of its own at its path, is left as it is: an
    // unchanged folder read in full again costs no write and no sync.
    const std::string path = folderIndexPath(indexFolder, index.folderPath);
    bundle::Bytes bytes = out.take();
    struct stat info { };
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
        && static_cast<std::size_t>(info.st_size) == bytes.size()) {
        const std::optional<bundle::Bytes> onDisk = bundle::readFileBytes(path);
        if (onDisk && *onDisk == bytes)
            return true;
    }
    return bundle::writeFileBytesAtomically(path, bytes);
}

}  // namespace registry
