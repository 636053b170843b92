// SPDX-License-Identifier: MIT
#pragma once
// The utility's memory of each component: its last validations, and why and when it was
// switched off for a problem. It lives in the utility's own file, never in the host's, and is
// never needed for the host's files to stay whole: a history that cannot be read is set aside
// and the window goes on without it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "EntryMatcher.h"
#include "FileWriteError.h"
#include "PlistValue.h"

namespace history {

// In the store of the utility's own files (OwnFileStore::applicationSupport).
inline constexpr const char* kHistoryFile = "History.plist";
// Enough to see a component change its mind across updates, small enough for 100,000 of them.
inline constexpr std::size_t kKeptRuns = 20;
inline constexpr std::size_t kKeptFailingLines = 4;
inline constexpr std::size_t kMaxFailingLineBytes = 240;
inline constexpr std::uint64_t kMaxHistoryFileSize = 256ull * 1024 * 1024;

// Why a component was switched off.
inline constexpr const char* kWhyFailed = "failed";
inline constexpr const char* kWhyCrashed = "crashed";
inline constexpr const char* kWhyTimedOut = "timed out";

// One validation of a component.
struct Run {
    plist::Date time;
    std::int32_t result = 0;
    bool timedOut = false;
    double seconds = 0;
    std::string toolVersion;
    std::optional<std::int32_t> declaredVersion;  // what the bundle declared when it ran
    std::string filesStamp;  // see filesStampOf
    std::vector<std::string> failingLines;  // at most kKeptFailingLines, each bounded

    friend bool operator==(const Run&, const Run&) = default;
};

// A component switched off for a problem, with what its bundle was at that moment, so that a
// later change of the bundle can be told.
struct SwitchedOff {
    plist::Date when;
    std::string why;  // kWhyFailed, kWhyCrashed or kWhyTimedOut
    std::string firstFailingLine;
    std::optional<std::int32_t> declaredVersion;
    std::string filesStamp;

    friend bool operator==(const SwitchedOff&, const SwitchedOff&) = default;
};

struct Record {
    cache::EntryKey key;
    std::vector<Run> runs;  // oldest first
    std::optional<SwitchedOff> switchedOff;
};

// What the bundle's files are now, as one comparable text: identity, size, modification and
// change time of the executable, Info.plist and resource file (a missing one stands as "-").
// The change time is kept because a restored modification time must still count as a change.
std::string filesStampOf(
    const std::string& executablePath, const std::string& infoPlistPath, const std::string& resourceFilePath);

// The reason a result gives for switching a component off; nothing for a result that is no
// problem.
std::optional<std::string> switchOffReason(std::int32_t result, bool timedOut);

// Lines cut to kMaxFailingLineBytes (at a character boundary) and to kKeptFailingLines.
std::vector<std::string> boundedFailingLines(const std::string& lines);

// A table entry's key, and whether another entry of the same table shares its description.
struct Match {
    cache::EntryKey key;
    bool codeShared = false;
};

class ComponentHistory {
public:
    // The record of the component known by key, found as the choices find an entry: by its
    // description alone where no other entry of the table shares it (a component renamed by
    // its update stays itself), by description, name and maker where the code is shared.
    const Record* find(const Match& match) const;

    // Adds a run, keeping the newest kKeptRuns.
    void addRun(const Match& match, Run run);
    void recordSwitchedOff(const Match& match, SwitchedOff why);
    // The user switched it on again, or it passed: it is no longer held off for a problem.
    // True when it was.
    bool clearSwitchedOff(const Match& match);

    const std::vector<Record>& records() const { return mRecords; }
    bool empty() const { return mRecords.empty(); }

    // The history as its file holds it, and back. A tree not laid out as this module writes it
    // gives nothing.
    static std::optional<ComponentHistory> fromFile(const plist::Dictionary& file);
    plist::DictionaryRef toFile() const;

private:
    Record* findMutable(const Match& match);
    Record& recordFor(const Match& match);
    static std::string indexKey(const cache::EntryKey& key);

    std::vector<Record> mRecords;
    // Positions in mRecords by description bytes (every record without one under one key), so
    // that a lookup per row stays cheap at 100,000 components.
    std::unordered_map<std::string, std::vector<std::size_t>> mByDescription;
};

// The file in the utility's own folder of the current user.
std::string historyFilePath();

struct HistoryRead {
    ComponentHistory history;
    bool damaged = false;  // the file was there but could not be read; it was moved aside
};
// An absent file is an empty history. A damaged file is moved aside (".damaged") by the store
// of the utility's own files, so that the next write does not lose it, and reads as empty.
HistoryRead readHistory(const std::string& path);

// Writes the history through the store of the utility's own files: atomically, a link at its
// path replaced and never followed, the folder made when needed.
std::optional<bundle::FileWriteError> writeHistory(const ComponentHistory& history, const std::string& path);

}  // namespace history
