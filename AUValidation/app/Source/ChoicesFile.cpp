// SPDX-License-Identifier: MIT
#include "ChoicesFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "CacheEntry.h"
#include "Paths.h"
#include "PlistFile.h"
#include "XmlWriter.h"

namespace choices {
namespace {

constexpr const char* kSnapshotsKey = "Snapshots";
constexpr const char* kTimeKey = "Time";
constexpr const char* kReasonKey = "Reason";
constexpr const char* kDismissedKey = "Dismissed";
constexpr const char* kEntriesKey = "Entries";

// What a record keeps of an entry: enough to find its component again and how the user had it.
constexpr const char* kRecordedKeys[]
    = {entry::kCompDesc, entry::kAUName, entry::kManuName, entry::kVers, entry::kEnable, entry::kCompatible};

void recordArray(const plist::Array& elements, std::vector<plist::DictionaryRef>& into)
{
    for (const plist::Value& element : elements.items()) {
        const plist::Dictionary& auEntry = entry::asEntry(element);
        if (entry::isPlaceholder(auEntry))
            continue;
        plist::DictionaryRef recorded = plist::Dictionary::make();
        for (const char* key : kRecordedKeys)
            if (const plist::Value* value = auEntry.find(key))
                recorded->set(key, *value);
        into.push_back(std::move(recorded));
        if (const plist::ArrayRef children = entry::children(auEntry))
            recordArray(*children, into);
    }
}

std::optional<Snapshot> snapshotOf(const plist::Value& element)
{
    const plist::Dictionary* record = element.dictionaryPointer();
    if (record == nullptr)
        return std::nullopt;
    const plist::Value* time = record->find(kTimeKey);
    const plist::Value* reason = record->find(kReasonKey);
    const plist::Value* entries = record->find(kEntriesKey);
    const plist::Value* dismissed = record->find(kDismissedKey);
    if (time == nullptr || !time->asDate() || reason == nullptr || reason->asString() == nullptr
        || entries == nullptr || entries->arrayPointer() == nullptr
        || (dismissed != nullptr && !dismissed->asBoolean()))
        return std::nullopt;
    Snapshot snapshot;
    snapshot.time = *time->asDate();
    snapshot.reason = *reason->asString();
    snapshot.dismissed = dismissed != nullptr && *dismissed->asBoolean();
    for (const plist::Value& recorded : entries->arrayPointer()->items()) {
        plist::DictionaryRef dictionary = recorded.asDictionary();
        if (!dictionary)
            return std::nullopt;
        snapshot.entries.push_back(std::move(dictionary));
    }
    return snapshot;
}

plist::DictionaryRef fileDictionary(const std::vector<Snapshot>& snapshots)
{
    plist::ArrayRef records = plist::Array::make();
    for (const Snapshot& snapshot : snapshots) {
        plist::DictionaryRef record = plist::Dictionary::make();
        record->set(kTimeKey, plist::Value::date(snapshot.time));
        record->set(kReasonKey, plist::Value::string(snapshot.reason));
        if (snapshot.dismissed)
            record->set(kDismissedKey, plist::Value::boolean(true));
        plist::ArrayRef entries = plist::Array::make();
        entries->reserve(snapshot.entries.size());
        for (const plist::DictionaryRef& recorded : snapshot.entries)
            entries->append(recorded);
        record->set(kEntriesKey, entries);
        records->append(record);
    }
    plist::DictionaryRef file = plist::Dictionary::make();
    file->set(kSnapshotsKey, records);
    return file;
}

std::optional<bundle::FileWriteError> writeChoices(
    const std::vector<Snapshot>& snapshots, const std::string& path)
{
    const std::optional<plist::Data> bytes = plist::serializeXml(*fileDictionary(snapshots));
    if (!bytes)
        return bundle::FileWriteError{path, "the choices cannot be written as a property list"};
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error)
        return bundle::FileWriteError{bundle::deleteLastPathComponent(path), error.message()};
    auto staged = bundle::StagedFile::stage(path, *bytes);
    if (!staged)
        return staged.error();
    bundle::StagedFile& file = *staged;
    if (auto failure = file.commit())
        return failure;
    return file.syncFolder();
}

}  // namespace

std::string choicesFilePath()
{
    return bundle::expandTilde(kChoicesFile);
}

ChoicesRead readChoices(const std::string& path)
{
    ChoicesRead result;
    const plist::ReadResult read = plist::readDictionaryFile(path, kMaxChoicesFileSize);
    if (read.why() == plist::ReadFailure::Absent)
        return result;
    const plist::Value* records = read ? (*read)->find(kSnapshotsKey) : nullptr;
    if (records != nullptr && records->arrayPointer() != nullptr) {
        for (const plist::Value& element : records->arrayPointer()->items()) {
            std::optional<Snapshot> snapshot = snapshotOf(element);
            if (!snapshot) {
                result.snapshots.clear();
                break;
            }
            result.snapshots.push_back(std::move(*snapshot));
        }
        if (result.snapshots.size() == records->arrayPointer()->size())
            return result;
    }
    // Said once where a developer can act; the user's table is not held up by it.
    std::fprintf(
        stderr, "AUValidation: %s: the earlier choices cannot be read; they are ignored\n", path.c_str());
    result.damaged = true;
    return result;
}

std::vector<plist::DictionaryRef> recordedEntries(const plist::Array* table)
{
    std::vector<plist::DictionaryRef> entries;
    if (table != nullptr)
        recordArray(*table, entries);
    return entries;
}

std::optional<bundle::FileWriteError> recordSnapshot(std::vector<plist::DictionaryRef> entries,
    std::string_view reason, plist::Date time, const std::string& path)
{
    ChoicesRead read = readChoices(path);
    if (read.damaged) {
        const std::string kept = path + ".damaged";
        if (std::rename(path.c_str(), kept.c_str()) != 0)
            return bundle::FileWriteError{path, std::strerror(errno)};
    }
    Snapshot snapshot;
    snapshot.time = time;
    snapshot.reason = std::string(reason);
    snapshot.entries = std::move(entries);
    read.snapshots.push_back(std::move(snapshot));
    if (read.snapshots.size() > kKeptSnapshots)
        read.snapshots.erase(read.snapshots.begin(),
            read.snapshots.begin() + static_cast<std::ptrdiff_t>(read.snapshots.size() - kKeptSnapshots));
    return writeChoices(read.snapshots, path);
}

std::optional<bundle::FileWriteError> dismissSnapshot(const plist::Date& time, const std::string& path)
{
    ChoicesRead read = readChoices(path);
    const auto found = std::find_if(read.snapshots.begin(), read.snapshots.end(),
        [&time](const Snapshot& snapshot) { return snapshot.time == time; });
    if (read.damaged || found == read.snapshots.end() || found->dismissed)
        return std::nullopt;
    found->dismissed = true;
    return writeChoices(read.snapshots, path);
}

plist::Date now()
{
    // The format counts from 2001-01-01 00:00:00 UTC, 978307200 s after the Unix epoch.
    constexpr std::int64_t kUnixTo2001 = 978307200;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    plist::Date date;
    date.seconds = micros / 1000000 - kUnixTo2001;
    date.microseconds = static_cast<std::int32_t>(micros % 1000000);
    return date;
}

bool wasSwitchedOff(const plist::Dictionary& recorded)
{
    return !entry::enableState(recorded);
}

}  // namespace choices
