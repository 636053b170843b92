#pragma once
// Property-list files: reading XML or binary into the in-memory tree, writing XML atomically.
// A value is either read exactly, so that writing it gives it back, or the file is refused.

#include <cstdint>
#include <string>

#include "FileBytes.h"
#include "ReadResult.h"
#include "XmlWriter.h"

namespace plist {

// A file that is not a regular file, or is larger than maxSize, is Unreadable.
ReadResult readDictionaryFile(const std::string& path, std::uint64_t maxSize = bundle::kDefaultMaxFileSize);

// Parses bytes already in memory (the same rules as readDictionaryFile).
ReadResult parseDictionary(const Data& bytes);

// Writes serializeXml's bytes beside the target, then renames them into place. The folder is
// never created. True when the new file is in place.
bool writeXmlFile(const Dictionary& dictionary, const std::string& path);

}  // namespace plist
