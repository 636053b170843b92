// SPDX-License-Identifier: MIT
#include "Preferences.h"

#include <cstdio>
#include <optional>
#include <thread>

#include "OwnFileStore.h"
#include "Paths.h"
#include "PlistFile.h"

namespace {

// Loads and changes the utility's settings, a property list of integers. Loading starts from
// defaults and overrides each one only with a usable value from the file, without touching the
// file. Storing goes through changePreferencesFile, which reads the whole dictionary, lets the
// callback edit it and writes it all back, so keys unknown here survive.
std::optional<std::int64_t> integerIn(const plist::Dictionary& inFile, const char* inKey)
{
    const plist::Value* value = inFile.find(inKey);
    return value != nullptr ? value->asInteger() : std::nullopt;
}

OwnFileStore preferencesStore()
{
    return OwnFileStore(bundle::expandTilde(kPreferencesFolder));
}

}  // namespace

// hardware_concurrency may return 0 when the count is unknown, which ends as 1. With 6 threads the
// result is 3; with 20 the half is 10, cut to 8.
std::int64_t defaultParallelValidations()
{
    const auto half = static_cast<std::int64_t>(std::thread::hardware_concurrency() / 2);
    return half < 1 ? 1 : (half > kMostParallelValidations ? kMostParallelValidations : half);
}

std::string preferencesFilePath()
{
    return preferencesStore().pathOf(kPreferencesFileName);
}

Preferences loadPreferences()
{
    Preferences preferences;
    preferences.parallelValidations = defaultParallelValidations();
    const plist::ReadResult read = plist::readDictionaryFile(preferencesFilePath(), kMaxPreferencesFileSize);
    if (!read)
        return preferences;
    // A timeout out of range is dropped, not clamped: 100000 exceeds 86400, so the default of 30
    // stays. Zero is accepted, as it means no limit.
    if (const auto timeout = integerIn(**read, kValidationTimeoutKey);
        timeout && *timeout >= 0 && *timeout <= kLongestValidationTimeout)
        preferences.validationTimeout = *timeout;
    // Too high a count is clamped instead: 20 becomes 8, while 0 or less leaves the default.
    if (const auto parallel = integerIn(**read, kParallelValidationsKey); parallel && *parallel >= 1)
        preferences.parallelValidations
            = *parallel < kMostParallelValidations ? *parallel : kMostParallelValidations;
    return preferences;
}

bool storePreference(const char* inKey, std::int64_t inValue)
{
    return changePreferencesFile(
        [&](plist::Dictionary& file) { file.set(inKey, plist::Value::integer(inValue)); });
}

bool changePreferencesFile(const std::function<void(plist::Dictionary&)>& change)
{
    const OwnFileStore store = preferencesStore();
    // A damaged file goes aside under a free name, so that a hand edit gone wrong is not lost.
    const OwnFileStore::DictionaryRead read
        = store.readDictionary(kPreferencesFileName, kMaxPreferencesFileSize);
    // Writing now would replace the damaged file still at the path, so the change is given up.
    if (read.damaged && !read.movedTo)
        return false;
    const plist::DictionaryRef file = read.dictionary ? read.dictionary : plist::Dictionary::make();
    change(*file);
    // The limit is the one used for reading, so a file too large to be loaded again is not
    // written.
    const auto bytes = plist::serializeXmlFile(*file, kMaxPreferencesFileSize);
    if (!bytes)
        return false;
    // The store replaces a link at the file's path rather than writing through it.
    if (const auto failure = store.write(kPreferencesFileName, *bytes)) {
        std::fprintf(stderr, "AUValidation: %s: %s\n", failure->path.c_str(), failure->reason.c_str());
        return false;
    }
    return true;
}
