// SPDX-License-Identifier: MIT
#include "PlistFile.h"

#include <cstring>

#include "BinaryReader.h"
#include "FileBytes.h"
#include "TreeMatcher.h"
#include "XmlReader.h"

namespace plist {

namespace {

// Chooses the binary or the XML reader by the first bytes of the content, and gives out a tree's
// XML only once it has been checked against the tree. Reading from disk ends in parseDictionary,
// and so does the full check in serializeXmlFile, so both follow the same rules. writeXmlFile
// takes its bytes from serializeXmlFile, so a refused tree leaves the target file untouched.
constexpr std::uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr char kBinaryMagic[] = "bplist00";

bool startsWith(const std::uint8_t* bytes, std::size_t size, const void* prefix, std::size_t length)
{
    // The length is tested first, so memcmp never reads past the end of a short input.
    return size >= length && std::memcmp(bytes, prefix, length) == 0;
}

}  // namespace

ReadResult parseDictionary(const Data& bytes)
{
    const std::uint8_t* begin = bytes.data();
    std::size_t size = bytes.size();
    // Editors like to add a byte-order mark.
    if (startsWith(begin, size, kByteOrderMark, sizeof kByteOrderMark)) {
        begin += sizeof kByteOrderMark;
        size -= sizeof kByteOrderMark;
    }
    // Tested after the mark is skipped, so three bytes holding only the mark are malformed too.
    if (size == 0)
        return ReadFailure::Malformed;
    if (startsWith(begin, size, kBinaryMagic, std::strlen(kBinaryMagic)))
        return detail::readBinary(begin, size);
    return detail::readXml(begin, size);
}

ReadResult readDictionaryFile(const std::string& path, std::uint64_t maxSize)
{
    const bundle::FileRead read = bundle::readFile(path, maxSize);
    if (!read)
        return read.error() == bundle::FileReadError::Absent ? ReadFailure::Absent : ReadFailure::Unreadable;
    return parseDictionary(*read);
}

bundle::Expected<Data, WriteRefusal> serializeXmlFile(
    const Dictionary& dictionary, std::uint64_t maxSize, const WrittenBytes& written)
{
    std::optional<Data> bytes = serializeXml(dictionary, written);
    if (!bytes)
        return WriteRefusal::NoWrittenForm;
    if (bytes->size() > maxSize)
        return WriteRefusal::TooLarge;
    // False here is not yet a refusal: the full parse below decides.
    if (detail::readsBackAs(*bytes, dictionary))
        return std::move(*bytes);
    const ReadResult back = parseDictionary(*bytes);
    if (!back || !(**back == dictionary))
        return WriteRefusal::ReadsBackOtherwise;
    return std::move(*bytes);
}

bool writeXmlFile(const Dictionary& dictionary, const std::string& path, std::uint64_t maxSize)
{
    const auto bytes = serializeXmlFile(dictionary, maxSize);
    return bytes && bundle::writeFileBytesAtomically(path, *bytes);
}

}  // namespace plist
