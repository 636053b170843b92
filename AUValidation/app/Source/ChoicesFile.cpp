// SPDX-License-Identifier: MIT
#include "ChoicesFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "CacheEntry.h"
#include "OwnFileStore.h"
#include "Paths.h"
#include "PlistFile.h"
#include "XmlWriter.h"

namespace choices {
namespace {

constexpr const char* kTimeKey = "Time";
constexpr const char* kReasonKey = "Reason";
constexpr const char* kDismissedKey = "Dismissed";
constexpr const char* kEntriesKey = "Entries";

// What a record keeps of an entry: enough to find its component again and how the user had it.
constexpr const char* kRecordedKeys[]
    = {entry::kCompDesc, entry::kAUName, entry::kManuName, entry::kVers, entry::kEnable, entry::kCompatible};

// Goes depth first and puts entries of every level into one flat list, so the nesting is not
// recorded.
void recordArray(const plist::Array& elements, std::vector<plist::DictionaryRef>& into)
{
    for (const plist::Value& element : elements.items()) {
        const plist::Dictionary& auEntry = entry::asEntry(element);
        // Skipping a placeholder skips whatever is nested under it as well.
        if (entry::isPlaceholder(auEntry))
            continue;
        // A fresh dictionary keeps the record apart from the live entry. A key the entry lacks
        // stays absent in the record too.
        plist::DictionaryRef recorded = plist::Dictionary::make();
        for (const char* key : kRecordedKeys)
            if (const plist::Value* value = auEntry.find(key))
                recorded->set(key, *value);
        into.push_back(std::move(recorded));
        if (const plist::ArrayRef children = entry::children(auEntry))
            recordArray(*children, into);
    }
}

std::optional<Snapshot> snapshotOf(const plist::Dictionary& file)
{
    const plist::Dictionary* record = &file;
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

plist::DictionaryRef recordDictionary(const Snapshot& snapshot)
{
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
    return record;
}

constexpr std::string_view kRecordSuffix = ".plist";

bool isRecordName(const std::string& name)
{
    return name.size() > kRecordSuffix.size()
        && name.compare(name.size() - kRecordSuffix.size(), kRecordSuffix.size(), kRecordSuffix) == 0;
}

// Names sort as the times do: the seconds, zero-padded, then a count for a second record in
// the same second.
std::string timeName(const plist::Date& time)
{
    char name[32];
    std::snprintf(
        name, sizeof name, "%012lld", static_cast<long long>(std::max<std::int64_t>(time.seconds, 0)));
    return name;
}

std::optional<bundle::FileWriteError> writeRecord(
    const OwnFileStore& store, const std::string& name, const Snapshot& snapshot)
{
    const auto bytes = plist::serializeXmlFile(*recordDictionary(snapshot), kMaxChoicesFileSize);
    if (!bytes)
        return bundle::FileWriteError{store.pathOf(name), "the choices cannot be written as a property list"};
    return store.write(name, *bytes);
}

// One record read through the store; a damaged one is moved aside there and reads as none.
std::optional<Snapshot> readRecord(const OwnFileStore& store, const std::string& name, bool& damaged)
{
    std::optional<Snapshot> snapshot;
    const auto take = [&snapshot](const plist::Dictionary& record) {
        snapshot = snapshotOf(record);
        return snapshot.has_value();
    };
    damaged = store.readDictionary(name, kMaxChoicesFileSize, take).damaged;
    return snapshot;
}

}  // namespace

std::string choicesFilePath()
{
    return OwnFileStore::applicationSupport().pathOf(kChoicesFolder);
}

ChoicesRead readChoices(const std::string& path)
{
    ChoicesRead result;
    const OwnFileStore store(path);
    for (const std::string& name : store.filesIn("")) {
        if (!isRecordName(name))
            continue;
        bool damaged = false;
        std::optional<Snapshot> snapshot = readRecord(store, name, damaged);
        if (damaged)
            result.damaged = true;
        else if (snapshot)
            result.snapshots.push_back(std::move(*snapshot));
    }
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
    const OwnFileStore store(path);
    Snapshot snapshot;
    snapshot.time = time;
    snapshot.reason = std::string(reason);
    snapshot.entries = std::move(entries);
    const std::string base = timeName(time);
    std::string name = base + std::string(kRecordSuffix);
    for (int count = 2; bundle::fileExists(store.pathOf(name)); ++count)
        name = base + "-" + std::to_string(count) + std::string(kRecordSuffix);
    if (auto failure = writeRecord(store, name, snapshot))
        return failure;
    std::vector<std::string> records = store.filesIn("");
    records.erase(
        std::remove_if(records.begin(), records.end(), [](const std::string& n) { return !isRecordName(n); }),
        records.end());
    for (std::size_t i = 0; i + kKeptSnapshots < records.size(); ++i)
        store.remove(records[i]);
    return std::nullopt;
}

std::optional<bundle::FileWriteError> dismissSnapshot(const plist::Date& time, const std::string& path)
{
    const OwnFileStore store(path);
    const std::string base = timeName(time);
    for (const std::string& name : store.filesIn("")) {
        if (!isRecordName(name) || name.compare(0, base.size(), base) != 0)
            continue;
        bool damaged = false;
        std::optional<Snapshot> snapshot = readRecord(store, name, damaged);
        if (damaged || !snapshot || !(snapshot->time == time) || snapshot->dismissed)
            continue;
        snapshot->dismissed = true;
        return writeRecord(store, name, *snapshot);
    }
    return std::nullopt;
}

plist::Date now()
{
    // The format counts from 2001-01-01 00:00:00 UTC, 978307200 s after the Unix epoch.
    constexpr std::int64_t kUnixTo2001 = 978307200;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    plist::Date date;
    date.seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count() - kUnixTo2001;
    date.microseconds = 0;
    return date;
}

// Uses the same enable test as for live entries, which works because the record keeps that key.
bool wasSwitchedOff(const plist::Dictionary& recorded)
{
    return !entry::enableState(recorded);
}

}  // namespace choices
