// SPDX-License-Identifier: MIT
#pragma once
// Property-list files: reading XML or binary into the in-memory tree, writing XML atomically.
// A value is either read exactly, so that writing it gives it back, or the file is refused.

#include <cstdint>
#include <string>

#include "Expected.h"
#include "FileBytes.h"
#include "ReadResult.h"
#include "XmlWriter.h"

namespace plist {

// A file that is not a regular file, or is larger than maxSize, is Unreadable.
ReadResult readDictionaryFile(const std::string& path, std::uint64_t maxSize = bundle::kDefaultMaxFileSize);

// Parses bytes already in memory (the same rules as readDictionaryFile).
ReadResult parseDictionary(const Data& bytes);

// Why a tree has no file form.
enum class WriteRefusal {
    NoWrittenForm,  // nests too deep, holds itself, or holds a date that has no written form
    TooLarge,  // its XML is larger than the file's readers take
    ReadsBackOtherwise,  // its XML would not read back as an equal tree
};

// The XML of dictionary for a file read with the limit maxSize: serializeXml's bytes, read back
// as the file's reader will read them and compared with the tree, so that nothing is written
// that would read as anything else, or not at all. The bytes are compared with the tree as they
// are tokenised, without a second tree; only bytes our tokeniser leaves to expat are read back
// in full. written sees the bytes as serializeXml makes them.
bundle::Expected<Data, WriteRefusal> serializeXmlFile(
    const Dictionary& dictionary, std::uint64_t maxSize, const WrittenBytes& written = {});

// Writes serializeXmlFile's bytes beside the target, then renames them into place. The folder
// is never created. True when the new file is in place.
bool writeXmlFile(const Dictionary& dictionary, const std::string& path,
    std::uint64_t maxSize = bundle::kDefaultMaxFileSize);

}  // namespace plist
