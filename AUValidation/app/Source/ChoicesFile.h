// SPDX-License-Identifier: MIT
#pragma once
// The utility's own record of the user's choices, taken before each wipe of the host's table:
// for every AU entry the keys that say which component it was and how the user had it. The
// host's files are never touched here; a rebuilt table can have the switched-off components
// switched off again from the newest record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FileWriteError.h"
#include "PlistValue.h"
#include "StagedFile.h"

namespace choices {

// One file per record, named after its time, in this folder of the utility's own store: a new
// record is written on its own, and the older ones are neither read nor rewritten for it.
inline constexpr const char* kChoicesFolder = "Choices";
// A few wipes back: a second Rescan All soon after the first must not lose the first's choices.
inline constexpr std::size_t kKeptSnapshots = 5;
// Each record holds six small values per entry; a record of the largest cache fits well.
inline constexpr std::uint64_t kMaxChoicesFileSize = 128ull * 1024 * 1024;

// Why a record was taken.
inline constexpr std::string_view kReasonRescanAll = "Rescan All";
inline constexpr std::string_view kReasonChecksumMismatch = "Checksum mismatch";

struct Snapshot {
    plist::Date time;
    std::string reason;
    bool dismissed = false;  // the user answered its offer with Dismiss
    // Copies of the recorded keys of every entry, nested entries after their parent.
    std::vector<plist::DictionaryRef> entries;
};

// The folder of the records, "~" expanded for the current user.
std::string choicesFilePath();

// The records in the folder, oldest first. An absent folder holds none; a record that cannot be
// read or is not laid out as this module writes it is damaged: it is moved aside and left out.
struct ChoicesRead {
    std::vector<Snapshot> snapshots;
    bool damaged = false;
};
ChoicesRead readChoices(const std::string& path);

// The recorded keys of the entries of table (children included), or none when it has no
// entries: an empty record would only hide the last useful one.
std::vector<plist::DictionaryRef> recordedEntries(const plist::Array* table);

// Adds a record of these entries to the folder, keeping the newest kKeptSnapshots, and creates
// the folder when needed. Nothing when the new record is in place.
std::optional<bundle::FileWriteError> recordSnapshot(std::vector<plist::DictionaryRef> entries,
    std::string_view reason, plist::Date time, const std::string& path);

// Marks the record taken at that time dismissed. Nothing when the record is in place, or when
// there is no such record (or it cannot be read: it is not rewritten then).
std::optional<bundle::FileWriteError> dismissSnapshot(const plist::Date& time, const std::string& path);

// The time now in the property-list form, in whole seconds: many readers refuse fractions.
plist::Date now();

// Whether an entry of a record was switched off.
bool wasSwitchedOff(const plist::Dictionary& recorded);

}  // namespace choices
