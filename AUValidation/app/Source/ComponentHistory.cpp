// SPDX-License-Identifier: MIT
#include "ComponentHistory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FileStamp.h"
#include "OwnFileStore.h"
#include "PlistFile.h"
#include "ResultCode.h"
#include "XmlWriter.h"

namespace history {
namespace {

// The reading and the writing functions below share these keys, so a changed spelling makes files
// already on disk unreadable or drops the value it names.
constexpr const char* kComponentsKey = "Components";
constexpr const char* kCompDescKey = "CompDesc";
constexpr const char* kNameKey = "Name";
constexpr const char* kMakerKey = "Maker";
constexpr const char* kRunsKey = "Runs";
constexpr const char* kSwitchedOffKey = "SwitchedOff";
constexpr const char* kTimeKey = "Time";
constexpr const char* kResultKey = "Result";
constexpr const char* kTimedOutKey = "TimedOut";
constexpr const char* kSecondsKey = "Seconds";
constexpr const char* kToolVersionKey = "ToolVersion";
constexpr const char* kDeclaredVersionKey = "DeclaredVersion";
constexpr const char* kFilesStampKey = "FilesStamp";
constexpr const char* kFailingLinesKey = "FailingLines";
constexpr const char* kWhyKey = "Why";
constexpr const char* kFirstFailingLineKey = "FirstFailingLine";

// An empty path and an absent file both give "-", so a file that appears or vanishes changes the
// stamp as surely as an edited one.
std::string stampOfFile(const std::string& path)
{
    const bundle::FileStamp stamp = path.empty() ? bundle::FileStamp() : bundle::fileStamp(path);
    if (!stamp.exists())
        return "-";
    // The device is left out: it may be numbered anew at the next boot.
    char text[128];
    // Four 64-bit numbers take at most 20 characters each, so with the three colons and the
    // terminator the text fits the buffer.
    std::snprintf(text, sizeof text, "%lld:%lld:%lld:%lld", static_cast<long long>(stamp.inode),
        static_cast<long long>(stamp.size), static_cast<long long>(stamp.modifiedNs),
        static_cast<long long>(stamp.changedNs));
    return text;
}

// Cuts text to at most limit bytes without splitting a UTF-8 sequence.
std::string cutAtCharacter(std::string text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    // text[end] is the first byte to be dropped. While it is a continuation byte (binary 10xxxxxx)
    // the cut would fall inside a character, so it moves back: "abcé" is five bytes, and with a
    // limit of 4 the cut lands on the second byte of "é", moves to 3 and leaves "abc".
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U)
        --end;
    text.resize(end);
    return text;
}

// Null means either an absent key or a value that is not a string; a caller that must tell them
// apart has to look the key up itself. The pointer belongs to the dictionary's value.
const std::string* stringAt(const plist::Dictionary& dictionary, const char* key)
{
    const plist::Value* value = dictionary.find(key);
    return value != nullptr ? value->asString() : nullptr;
}

// Reads an optional key: absent is fine, present with another type is not.
template <typename T, typename Read>
bool optionalAt(const plist::Dictionary& dictionary, const char* key, Read read, std::optional<T>& into)
{
    const plist::Value* value = dictionary.find(key);
    if (value == nullptr)
        return true;
    // Tests whether a value was read and not what it is, so a stored false or 0 still counts as
    // present.
    auto read_value = read(*value);
    if (!read_value)
        return false;
    into = static_cast<T>(*read_value);
    return true;
}

// The file's integers are read as 64-bit; this check must come before each narrowing cast, or a
// large number would turn into a different result or version.
bool fitsInt32(std::int64_t number)
{
    return number >= INT32_MIN && number <= INT32_MAX;
}

// Time and result are required. Nothing returned here makes fromFile refuse the whole file, so
// each new key must be optional if older files are to stay readable.
std::optional<Run> runOf(const plist::Value& element)
{
    const plist::Dictionary* dictionary = element.dictionaryPointer();
    if (dictionary == nullptr)
        return std::nullopt;
    const plist::Value* time = dictionary->find(kTimeKey);
    const plist::Value* result = dictionary->find(kResultKey);
    if (time == nullptr || !time->asDate() || result == nullptr || !result->asInteger()
        || !fitsInt32(*result->asInteger()))
        return std::nullopt;
    Run run;
    run.time = *time->asDate();
    run.result = static_cast<std::int32_t>(*result->asInteger());
    std::optional<bool> timedOut;
    std::optional<double> seconds;
    std::optional<std::int64_t> declared;
    // Fails only for a key that is present with another type; absent ones leave their optional
    // empty and get a default below.
    if (!optionalAt<bool>(
            *dictionary, kTimedOutKey, [](const plist::Value& v) { return v.asBoolean(); }, timedOut)
        || !optionalAt<double>(
            *dictionary, kSecondsKey, [](const plist::Value& v) { return v.asReal(); }, seconds)
        || !optionalAt<std::int64_t>(
            *dictionary, kDeclaredVersionKey, [](const plist::Value& v) { return v.asInteger(); }, declared))
        return std::nullopt;
    if (declared && !fitsInt32(*declared))
        return std::nullopt;
    // The finite test is needed besides the sign test, because a NaN compares false with 0 and
    // would pass.
    if (seconds && (!std::isfinite(*seconds) || *seconds < 0))
        return std::nullopt;
    run.timedOut = timedOut.value_or(false);
    run.seconds = seconds.value_or(0);
    if (declared)
        run.declaredVersion = static_cast<std::int32_t>(*declared);
    // Unlike the keys above, a tool version or files stamp of another type is passed over and the
    // field stays empty; the run is still accepted.
    if (const std::string* tool = stringAt(*dictionary, kToolVersionKey))
        run.toolVersion = *tool;
    if (const std::string* stamp = stringAt(*dictionary, kFilesStampKey))
        run.filesStamp = *stamp;
    // These limits are the ones boundedFailingLines keeps to. A run given to addRun must already
    // respect them, since it is stored as it comes and a file with more or longer lines is refused
    // here.
    if (const plist::Value* lines = dictionary->find(kFailingLinesKey)) {
        const plist::Array* array = lines->arrayPointer();
        if (array == nullptr || array->size() > kKeptFailingLines)
            return std::nullopt;
        for (const plist::Value& line : array->items()) {
            if (line.asString() == nullptr || line.asString()->size() > kMaxFailingLineBytes)
                return std::nullopt;
            run.failingLines.push_back(*line.asString());
        }
    }
    return run;
}

// Follows the same pattern as runOf: nothing returned means the file as a whole is refused. The
// reason must be one of the three words that switchOffReason gives, so a new reason has to be
// added to the test below as well.
std::optional<SwitchedOff> switchedOffOf(const plist::Value& element)
{
    const plist::Dictionary* dictionary = element.dictionaryPointer();
    if (dictionary == nullptr)
        return std::nullopt;
    const plist::Value* when = dictionary->find(kTimeKey);
    const std::string* why = stringAt(*dictionary, kWhyKey);
    if (when == nullptr || !when->asDate() || why == nullptr
        || (*why != kWhyFailed && *why != kWhyCrashed && *why != kWhyTimedOut))
        return std::nullopt;
    SwitchedOff off;
    off.when = *when->asDate();
    off.why = *why;
    std::optional<std::int64_t> declared;
    if (!optionalAt<std::int64_t>(
            *dictionary, kDeclaredVersionKey, [](const plist::Value& v) { return v.asInteger(); }, declared)
        || (declared && !fitsInt32(*declared)))
        return std::nullopt;
    if (declared)
        off.declaredVersion = static_cast<std::int32_t>(*declared);
    if (const std::string* line = stringAt(*dictionary, kFirstFailingLineKey)) {
        if (line->size() > kMaxFailingLineBytes)
            return std::nullopt;
        off.firstFailingLine = *line;
    }
    if (const std::string* stamp = stringAt(*dictionary, kFilesStampKey))
        off.filesStamp = *stamp;
    return off;
}

// The counterpart of runOf. Values equal to the default that runOf falls back on, such as an empty
// text or no time-out, are left out, which keeps the file small and reads back the same.
plist::DictionaryRef runToFile(const Run& run)
{
    plist::DictionaryRef dictionary = plist::Dictionary::make();
    dictionary->set(kTimeKey, plist::Value::date(run.time));
    dictionary->set(kResultKey, plist::Value::integer(run.result));
    if (run.timedOut)
        dictionary->set(kTimedOutKey, plist::Value::boolean(true));
    // Written even when it is 0, though runOf would take an absent key for 0 too.
    dictionary->set(kSecondsKey, plist::Value::real(run.seconds));
    if (!run.toolVersion.empty())
        dictionary->set(kToolVersionKey, plist::Value::string(run.toolVersion));
    if (run.declaredVersion)
        dictionary->set(kDeclaredVersionKey, plist::Value::integer(*run.declaredVersion));
    if (!run.filesStamp.empty())
        dictionary->set(kFilesStampKey, plist::Value::string(run.filesStamp));
    if (!run.failingLines.empty()) {
        plist::ArrayRef lines = plist::Array::make();
        for (const std::string& line : run.failingLines)
            lines->append(plist::Value::string(line));
        dictionary->set(kFailingLinesKey, lines);
    }
    return dictionary;
}

// The counterpart of switchedOffOf: time and reason are always written because reading requires
// them, the rest only when set.
plist::DictionaryRef switchedOffToFile(const SwitchedOff& off)
{
    plist::DictionaryRef dictionary = plist::Dictionary::make();
    dictionary->set(kTimeKey, plist::Value::date(off.when));
    dictionary->set(kWhyKey, plist::Value::string(off.why));
    if (!off.firstFailingLine.empty())
        dictionary->set(kFirstFailingLineKey, plist::Value::string(off.firstFailingLine));
    if (off.declaredVersion)
        dictionary->set(kDeclaredVersionKey, plist::Value::integer(*off.declaredVersion));
    if (!off.filesStamp.empty())
        dictionary->set(kFilesStampKey, plist::Value::string(off.filesStamp));
    return dictionary;
}

}  // namespace

// Joins the three stamps in a fixed order with spaces, so two results can be compared as plain
// strings and a change to one of the files shows. With none of the files present the result is "-
// - -", not an empty text.
std::string filesStampOf(
    const std::string& executablePath, const std::string& infoPlistPath, const std::string& resourceFilePath)
{
    return stampOfFile(executablePath) + " " + stampOfFile(infoPlistPath) + " "
        + stampOfFile(resourceFilePath);
}

// A time-out is decided first, whatever the result code says. Otherwise a result that is no
// problem gives no reason, kFailed gives kWhyFailed, and any other problem counts as a crash.
std::optional<std::string> switchOffReason(std::int32_t result, bool timedOut)
{
    if (timedOut)
        return std::string(kWhyTimedOut);
    if (!result::isProblem(result))
        return std::nullopt;
    return std::string(result == result::kFailed ? kWhyFailed : kWhyCrashed);
}

// Takes the first kKeptFailingLines lines that are not empty, each cut to the size that runOf
// accepts. Empty lines do not use up a place: "a\n\nb" gives "a" and "b".
std::vector<std::string> boundedFailingLines(const std::string& lines)
{
    std::vector<std::string> kept;
    std::size_t start = 0;
    while (start < lines.size() && kept.size() < kKeptFailingLines) {
        std::size_t end = lines.find('\n', start);
        // The last line may lack its newline; end then becomes the size, and the step past it puts
        // start beyond the text and ends the loop.
        if (end == std::string::npos)
            end = lines.size();
        std::string line = lines.substr(start, end - start);
        if (!line.empty())
            kept.push_back(cutAtCharacter(std::move(line), kMaxFailingLineBytes));
        start = end + 1;
    }
    return kept;
}

// The first letter keeps a missing description ("N") apart from one that is present but empty
// ("D"). All records without a description share the one index slot "N" and are told apart only by
// their full key.
std::string ComponentHistory::indexKey(const cache::EntryKey& key)
{
    if (!key.compDesc)
        return "N";
    std::string text = "D";
    text.append(key.compDesc->begin(), key.compDesc->end());
    return text;
}

// The index narrows the search to records with the same description, and among those an equal key
// wins. The pointer goes into mRecords and holds only until a record is added.
const Record* ComponentHistory::find(const Match& match) const
{
    const auto candidates = mByDescription.find(indexKey(match.key));
    if (candidates == mByDescription.end())
        return nullptr;
    for (const std::size_t position : candidates->second)
        if (mRecords[position].key == match.key)
            return &mRecords[position];
    // Its code its own in the table and in the history: the same component under a new name.
    if (!match.key.compDesc || match.codeShared || candidates->second.size() != 1)
        return nullptr;
    // Reached only when the slot holds a single record. With two or more under one description
    // there is no telling which was renamed, so none is returned.
    return &mRecords[candidates->second.front()];
}

// Casting const away is sound because this method is not const, so the record found belongs to an
// object that may be changed.
Record* ComponentHistory::findMutable(const Match& match)
{
    return const_cast<Record*>(std::as_const(*this).find(match));
}

// Finds the record or appends an empty one, so it must be called only when something is about to
// be stored. The reference lasts until the next record is added, as the vector may then move.
Record& ComponentHistory::recordFor(const Match& match)
{
    if (Record* found = findMutable(match)) {
        found->key = match.key;  // follows a rename; the description, and so the index, stay
        return *found;
    }
    // The size is taken before the append, so it is the position the new record gets. Records are
    // never removed or reordered here, which keeps the positions in the index valid.
    mByDescription[indexKey(match.key)].push_back(mRecords.size());
    mRecords.push_back(Record{match.key, {}, std::nullopt});
    return mRecords.back();
}

void ComponentHistory::addRun(const Match& match, Run run)
{
    Record& record = recordFor(match);
    // The new run goes to the end and surplus ones leave from the front, so runs stay oldest first
    // and never exceed the count that fromFile accepts.
    record.runs.push_back(std::move(run));
    if (record.runs.size() > kKeptRuns)
        record.runs.erase(record.runs.begin(),
            record.runs.begin() + static_cast<std::ptrdiff_t>(record.runs.size() - kKeptRuns));
}

void ComponentHistory::recordSwitchedOff(const Match& match, SwitchedOff why)
{
    // Cut here because switchedOffOf refuses a longer line, and with it the whole file at the next
    // reading.
    why.firstFailingLine = cutAtCharacter(std::move(why.firstFailingLine), kMaxFailingLineBytes);
    recordFor(match).switchedOff = std::move(why);
}

// Uses findMutable and not recordFor, so that clearing a component without a record creates none.
// True means that something changed.
bool ComponentHistory::clearSwitchedOff(const Match& match)
{
    Record* record = findMutable(match);
    if (record == nullptr || !record->switchedOff)
        return false;
    record->switchedOff.reset();
    return true;
}

// All or nothing: one element that is not laid out as expected refuses the file, so a partly read
// history never replaces a full one. The index is not stored and is rebuilt here along with the
// records.
std::optional<ComponentHistory> ComponentHistory::fromFile(const plist::Dictionary& file)
{
    const plist::Value* components = file.find(kComponentsKey);
    if (components == nullptr || components->arrayPointer() == nullptr)
        return std::nullopt;
    ComponentHistory history;
    history.mRecords.reserve(components->arrayPointer()->size());
    for (const plist::Value& element : components->arrayPointer()->items()) {
        const plist::Dictionary* dictionary = element.dictionaryPointer();
        if (dictionary == nullptr)
            return std::nullopt;
        Record record;
        // An absent description is valid and stays unset, which differs from empty data when keys
        // are compared and indexed.
        if (const plist::Value* compDesc = dictionary->find(kCompDescKey)) {
            if (compDesc->asData() == nullptr)
                return std::nullopt;
            record.key.compDesc = *compDesc->asData();
        }
        const std::string* name = stringAt(*dictionary, kNameKey);
        const std::string* maker = stringAt(*dictionary, kMakerKey);
        // An absent name or maker reads as an empty text, but one of another type refuses the
        // file; stringAt gives null for both, hence the second lookup.
        if ((dictionary->find(kNameKey) != nullptr && name == nullptr)
            || (dictionary->find(kMakerKey) != nullptr && maker == nullptr))
            return std::nullopt;
        record.key.name = name != nullptr ? *name : std::string();
        record.key.maker = maker != nullptr ? *maker : std::string();
        const plist::Value* runs = dictionary->find(kRunsKey);
        if (runs == nullptr || runs->arrayPointer() == nullptr || runs->arrayPointer()->size() > kKeptRuns)
            return std::nullopt;
        for (const plist::Value& runElement : runs->arrayPointer()->items()) {
            std::optional<Run> run = runOf(runElement);
            if (!run)
                return std::nullopt;
            record.runs.push_back(std::move(*run));
        }
        if (const plist::Value* off = dictionary->find(kSwitchedOffKey)) {
            record.switchedOff = switchedOffOf(*off);
            if (!record.switchedOff)
                return std::nullopt;
        }
        // As in recordFor, the position must be noted before the record is appended, and the key
        // must be read before the record is moved from.
        history.mByDescription[indexKey(record.key)].push_back(history.mRecords.size());
        history.mRecords.push_back(std::move(record));
    }
    return history;
}

// Writes the records in their order in memory, with the runs oldest first, so that fromFile gives
// back the same sequence.
plist::DictionaryRef ComponentHistory::toFile() const
{
    plist::ArrayRef components = plist::Array::make();
    components->reserve(mRecords.size());
    for (const Record& record : mRecords) {
        plist::DictionaryRef dictionary = plist::Dictionary::make();
        // Left out when unset, so that it reads back as unset and the record keeps its place under
        // "N".
        if (record.key.compDesc)
            dictionary->set(kCompDescKey, plist::Value::data(*record.key.compDesc));
        dictionary->set(kNameKey, plist::Value::string(record.key.name));
        dictionary->set(kMakerKey, plist::Value::string(record.key.maker));
        plist::ArrayRef runs = plist::Array::make();
        runs->reserve(record.runs.size());
        for (const Run& run : record.runs)
            runs->append(runToFile(run));
        dictionary->set(kRunsKey, runs);
        if (record.switchedOff)
            dictionary->set(kSwitchedOffKey, switchedOffToFile(*record.switchedOff));
        components->append(dictionary);
    }
    plist::DictionaryRef file = plist::Dictionary::make();
    file->set(kComponentsKey, components);
    return file;
}

std::string historyFilePath()
{
    return OwnFileStore::applicationSupport().pathOf(kHistoryFile);
}

namespace {

// The history's file in the store of the utility's own files that holds it.
struct StoredAt {
    OwnFileStore store;
    std::string name;
};
StoredAt storedAt(const std::string& path)
{
    // Splits at the last slash: "a/b/c" becomes the store "a/b" and the name "c". A path without a
    // slash is taken as a file in the current folder.
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {OwnFileStore("."), path};
    return {OwnFileStore(path.substr(0, slash)), path.substr(slash + 1)};
}

}  // namespace

HistoryRead readHistory(const std::string& path)
{
    HistoryRead result;
    const StoredAt at = storedAt(path);
    std::optional<ComponentHistory> history;
    // Read once: the check that it is laid out as written is the reading itself.
    const OwnFileStore::DictionaryRead read
        = at.store.readDictionary(at.name, kMaxHistoryFileSize, [&history](const plist::Dictionary& file) {
              history = ComponentHistory::fromFile(file);
              return history.has_value();
          });
    result.damaged = read.damaged;
    // Otherwise the result keeps its empty history, and damaged is what tells a caller that this
    // came from a file that could not be used.
    if (read.dictionary && history)
        result.history = std::move(*history);
    return result;
}

std::optional<bundle::FileWriteError> writeHistory(const ComponentHistory& history, const std::string& path)
{
    // The same size limit applies to writing and reading, so a history too large to be read back
    // is turned down here, before the store is touched and with the former file still in place.
    const auto bytes = plist::serializeXmlFile(*history.toFile(), kMaxHistoryFileSize);
    if (!bytes)
        return bundle::FileWriteError{path, "the history cannot be written as a property list"};
    const StoredAt at = storedAt(path);
    return at.store.write(at.name, *bytes);
}

}  // namespace history
