#pragma once
// Property-list files: reading XML or binary into the in-memory tree, writing XML atomically.

#include <cstdint>
#include <optional>
#include <string>

#include "FileBytes.h"
#include "PlistValue.h"

namespace plist {

enum class ReadFailure {
    Absent,  // no file at the path
    Unreadable,  // exists but cannot be read
    Malformed,  // empty, not a property list, or nested deeper than kMaxNesting
    NotADictionary,  // a property list whose top level is something else
};

struct ReadResult {
    DictionaryRef dictionary;  // null exactly when failure is set
    std::optional<ReadFailure> failure;
};

// Deeper nesting than this is treated as a malformed file rather than risked on the stack.
inline constexpr int kMaxNesting = 512;

// A file that is not a regular file, or is larger than maxSize, is Unreadable.
ReadResult readDictionaryFile(const std::string& path, std::uint64_t maxSize = bundle::kDefaultMaxFileSize);

// Parses bytes already in memory (the same rules as readDictionaryFile).
ReadResult parseDictionary(const Data& bytes);

// Writes the complete file beside the target, then renames it into place. The folder is never
// created. True when the new file is in place.
// The XML property-list bytes of the dictionary; nothing beyond kMaxNesting.
std::optional<Data> serializeXml(const Dictionary& dictionary);

bool writeXmlFile(const Dictionary& dictionary, const std::string& path);

}  // namespace plist
