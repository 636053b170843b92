#include "PlistFile.h"

#include <cstring>
#include <limits>

#include "FileBytes.h"
#include "LibplistTree.h"
#include "NestingScan.h"

namespace plist {

namespace {

ReadResult failed(ReadFailure why)
{
    return ReadResult{nullptr, why};
}

constexpr std::uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr char kBinaryMagic[] = "bplist00";

bool startsWith(const std::uint8_t* bytes, std::size_t size, const void* prefix, std::size_t length)
{
    return size >= length && std::memcmp(bytes, prefix, length) == 0;
}

}  // namespace

ReadResult parseDictionary(const Data& bytes)
{
    const std::uint8_t* begin = bytes.data();
    std::size_t size = bytes.size();
    // libplist rejects a file that starts with a byte-order mark, which editors like to add.
    if (startsWith(begin, size, kByteOrderMark, sizeof kByteOrderMark)) {
        begin += sizeof kByteOrderMark;
        size -= sizeof kByteOrderMark;
    }
    if (size == 0 || size > std::numeric_limits<std::uint32_t>::max())
        return failed(ReadFailure::Malformed);

    // The same test libplist uses to choose its reader.
    const bool binary = startsWith(begin, size, kBinaryMagic, std::strlen(kBinaryMagic));
    const bool shallow = binary ? detail::binaryObjectsSafe(begin, size, kMaxNesting)
                                : detail::xmlNestingWithin(begin, size, kMaxNesting);
    if (!shallow)
        return failed(ReadFailure::Malformed);

    plist_t raw = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(begin), static_cast<std::uint32_t>(size), &raw);
    detail::OwnedNode root(raw);
    if (!root)
        return failed(ReadFailure::Malformed);
    if (plist_get_node_type(root.get()) != PLIST_DICT)
        return failed(ReadFailure::NotADictionary);

    auto value = detail::fromLibplist(root.get(), kMaxNesting);
    if (!value || !value->asDictionary())
        return failed(ReadFailure::Malformed);
    return ReadResult{value->asDictionary(), std::nullopt};
}

ReadResult readDictionaryFile(const std::string& path, std::uint64_t maxSize)
{
    const bundle::FileRead read = bundle::readFile(path, maxSize);
    if (read.error)
        return failed(
            *read.error == bundle::FileReadError::Absent ? ReadFailure::Absent : ReadFailure::Unreadable);
    return parseDictionary(read.bytes);
}

std::optional<Data> serializeXml(const Dictionary& dictionary)
{
    // Refused beyond the nesting we read, so libplist's recursive writer stays shallow.
    auto root = detail::toLibplist(dictionary, kMaxNesting);
    if (!root)
        return std::nullopt;
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml)
        return std::nullopt;
    Data bytes(
        reinterpret_cast<const std::uint8_t*>(xml), reinterpret_cast<const std::uint8_t*>(xml) + length);
    plist_to_xml_free(xml);
    return bytes;
}

bool writeXmlFile(const Dictionary& dictionary, const std::string& path)
{
    const auto bytes = serializeXml(dictionary);
    return bytes && bundle::writeFileBytesAtomically(path, *bytes);
}

}  // namespace plist
