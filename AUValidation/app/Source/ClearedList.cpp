// SPDX-License-Identifier: MIT
#include "ClearedList.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "CacheStore.h"
#include "FileBytes.h"
#include "Paths.h"

namespace cleared {

namespace {

// Both files of a pair share one base name and differ only in these suffixes, so a base found from
// its list also leads to its checksum.
constexpr const char* kListSuffix = ".plist";
constexpr const char* kChecksumSuffix = ".checksum";

std::string inFolder(const std::string& name)
{
    return std::string(kClearedFolder) + "/" + name;
}

// The size must be strictly greater, so a name that is nothing but the suffix is refused and no
// base is ever empty.
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() > suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The kept lists' base names, oldest first (the names sort as the times they were kept).
std::vector<std::string> keptBases(const OwnFileStore& store)
{
    std::vector<std::string> bases;
    for (const std::string& name : store.filesIn(kClearedFolder))
        if (endsWith(name, kListSuffix))
            bases.push_back(name.substr(0, name.size() - std::string(kListSuffix).size()));
    return bases;
}

}  // namespace

// The list is copied first, then the checksum, and older pairs go only after that, so a failed
// copy costs none of the pairs kept before.
std::optional<bundle::FileWriteError> keepPair(
    const OwnFileStore& store, const std::string& cachePath, const std::string& checksumPath)
{
    if (!bundle::isRegularFile(cachePath))
        return std::nullopt;
    // Microseconds padded with zeros to twenty digits make the order of names the order of times:
    // 1700000000000000 becomes 00001700000000000000.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    char base[48];
    std::snprintf(base, sizeof base, "%020lld",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    const std::string name = inFolder(base);
    if (auto failure = store.keepCopyOf(cachePath, name + kListSuffix, cache::kMaxCacheFileSize)) {
        store.remove(name + kListSuffix);
        return failure;
    }
    // The checksum is small and may be missing; the list is what matters.
    if (const auto checksum = bundle::readFileBytes(checksumPath, cache::kMaxChecksumFileSize))
        static_cast<void>(store.write(name + kChecksumSuffix, *checksum));
    // Read after the new list is stored, so that it counts towards kKeptLists.
    const std::vector<std::string> bases = keptBases(store);
    // Adding to i avoids subtracting from an unsigned size: five bases lose the first two, while
    // two bases lose none.
    for (std::size_t i = 0; i + kKeptLists < bases.size(); ++i) {
        store.remove(inFolder(bases[i] + kListSuffix));
        store.remove(inFolder(bases[i] + kChecksumSuffix));
    }
    return std::nullopt;
}

// Walks from the newest base to older ones, so a list that cannot be read or has no table gives
// way to the one before it.
plist::DictionaryRef newestList(const OwnFileStore& store)
{
    const std::vector<std::string> bases = keptBases(store);
    for (auto base = bases.rbegin(); base != bases.rend(); ++base) {
        const OwnFileStore::DictionaryRead read = store.readDictionary(inFolder(*base + kListSuffix),
            cache::kMaxCacheFileSize,
            [](const plist::Dictionary& list) { return list.find(cache::kAudioUnitTableKey) != nullptr; });
        if (read.dictionary)
            return read.dictionary;
    }
    return nullptr;
}

}  // namespace cleared
