// SPDX-License-Identifier: MIT
#include "Preferences.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "Paths.h"
#include "PlistFile.h"

namespace {

std::optional<std::int64_t> integerIn(const plist::Dictionary& inFile, const char* inKey)
{
    const plist::Value* value = inFile.find(inKey);
    return value != nullptr ? value->asInteger() : std::nullopt;
}

}  // namespace

std::int64_t defaultParallelValidations()
{
    const auto half = static_cast<std::int64_t>(std::thread::hardware_concurrency() / 2);
    return half < 1 ? 1 : (half > kMostParallelValidations ? kMostParallelValidations : half);
}

std::string preferencesFilePath()
{
    return bundle::expandTilde(kPreferencesPath);
}

Preferences loadPreferences()
{
    Preferences preferences;
    preferences.parallelValidations = defaultParallelValidations();
    const plist::ReadResult read = plist::readDictionaryFile(preferencesFilePath(), kMaxPreferencesFileSize);
    if (!read)
        return preferences;
    if (const auto timeout = integerIn(**read, kValidationTimeoutKey);
        timeout && *timeout >= 0 && *timeout <= kLongestValidationTimeout)
        preferences.validationTimeout = *timeout;
    if (const auto parallel = integerIn(**read, kParallelValidationsKey); parallel && *parallel >= 1)
        preferences.parallelValidations
            = *parallel < kMostParallelValidations ? *parallel : kMostParallelValidations;
    return preferences;
}

bool storePreference(const char* inKey, std::int64_t inValue)
{
    const std::string path = preferencesFilePath();
    plist::ReadResult read = plist::readDictionaryFile(path, kMaxPreferencesFileSize);
    plist::DictionaryRef file = read ? *read : plist::Dictionary::make();
    file->set(inKey, plist::Value::integer(inValue));
    // The folder is the utility's own to make, unlike the host's cache folder.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return plist::writeXmlFile(*file, path);
}
