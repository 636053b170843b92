// SPDX-License-Identifier: MIT
// The writer and the judge of the kill-during-save test (kill-during-save.sh).
//
//   save_loop save FOLDER ENTRIES    saves a cache of ENTRIES entries and its checksum into
//                                    FOLDER again and again, a new generation each time,
//                                    printing "saved N" after each, until it is killed; the
//                                    host's way, without the utility's lock
//   save_loop utility FOLDER ENTRIES the same as the utility saves: under its lock
//   save_loop next FOLDER ENTRIES    saves the generation after the one on disk once, as the
//                                    utility does
//   save_loop once FOLDER ENTRIES    saves generation 0 once
//   save_loop check FOLDER ENTRIES   exit 0 when the pair in FOLDER is complete (the checksum
//                                    matches the cache, which holds all ENTRIES entries),
//                                    printing its generation; exit 1 otherwise
//   save_loop start FOLDER ENTRIES   the same after opening the pair as the utility's start-up
//                                    does (a pair cut between its renames mended first)
//   save_loop host FOLDER ENTRIES PAUSE_MS SAVES [stale]
//                                    a stand-in for the host's own save, SAVES times: the new
//                                    cache renamed into place, then PAUSE_MS (the host reading
//                                    it back and syncing), then the checksum of the cache read
//                                    back, renamed into place; with "stale", each save begins
//                                    with a dead writer's kept copy of the cache in place beside
//                                    it, as an earlier killed save leaves one

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "CacheEntry.h"
#include "CacheOpening.h"
#include "CacheStore.h"
#include "ComponentDescription.h"
#include "PlistFile.h"
#include "UtilitySave.h"

namespace {

plist::DictionaryRef makeCache(int entries, long long generation)
{
    auto table = plist::Array::make();
    for (int i = 0; i < entries; ++i) {
        auto entry = plist::Dictionary::make();
        const ComponentDescription description{
            0x61756678, static_cast<OSType>(0x41410000 + i), 0x41636D65, 0, 0};
        const auto bytes = componentDescriptionBytes(description);
        entry->set(entry::kCompDesc, plist::Value::data(plist::Data(bytes.begin(), bytes.end())));
        entry->set(entry::kAUName, plist::Value::string("Component number " + std::to_string(i)));
        entry->set(entry::kManuName, plist::Value::string("Maker " + std::to_string(i % 97)));
        entry->set(entry::kCompatible, plist::Value::integer(i % 4 == 0 ? -1 : 2));
        entry->set(entry::kEnable, plist::Value::boolean((i + generation) % 3 != 0));
        entry->set(entry::kVers, plist::Value::integer(0x10000 + i));
        table->append(entry);
    }
    auto cacheDictionary = plist::Dictionary::make();
    cacheDictionary->set(cache::kAudioUnitTableKey, table);
    cacheDictionary->set("Generation", plist::Value::integer(generation));
    return cacheDictionary;
}

int check(const std::string& cachePath, const std::string& checksumPath, int entries)
{
    const cache::LoadedCache loaded = cache::loadAndVerifyCache(cachePath, checksumPath);
    if (!loaded.verified || !loaded.dictionary) {
        std::printf("mismatched: the checksum does not match the cache\n");
        return 1;
    }
    const plist::Value* table = loaded.dictionary->find(cache::kAudioUnitTableKey);
    const plist::Value* generation = loaded.dictionary->find("Generation");
    if (table == nullptr || !table->asArray() || table->asArray()->size() != static_cast<std::size_t>(entries)
        || generation == nullptr || !generation->asInteger()) {
        std::printf("incomplete: the cache does not hold all %d entries\n", entries);
        return 1;
    }
    std::printf("generation %lld\n", static_cast<long long>(*generation->asInteger()));
    return 0;
}

// The whole file written and synced under the host's own temporary name, then renamed over path.
bool replaceLikeTheHost(const std::string& path, const plist::Data& bytes)
{
    const std::string temporary = path + ".host-new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())
        && ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && written && ::rename(temporary.c_str(), path.c_str()) == 0;
}

// A pid that runs no process: the kept copy's writer is dead.
constexpr const char* kDeadWriter = "4194303";

int hostSaves(const std::string& folder, int entries, int pauseMs, int saves, bool stale)
{
    const std::string cachePath = folder + "/com.orvex.KaltoAudioUnits.plist";
    const std::string checksumPath = folder + "/.com.orvex.KaltoAudioUnitsCS";
    long long generation = 0;
    if (const auto loaded = cache::loadCache(cachePath))
        if (const plist::Value* value = loaded->find("Generation"); value != nullptr && value->asInteger())
            generation = *value->asInteger() + 1;
    for (int i = 0; i < saves; ++i, ++generation) {
        if (stale) {
            const std::string kept
                = folder + "/.com.orvex.KaltoAudioUnits.plist.old-" + kDeadWriter + "-" + std::to_string(i);
            ::unlink(kept.c_str());
            if (::link(cachePath.c_str(), kept.c_str()) != 0)
                return 1;
        }
        const auto bytes = plist::serializeXml(*makeCache(entries, generation));
        if (!bytes || !replaceLikeTheHost(cachePath, *bytes))
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        const auto digest = cache::cacheDigest(cachePath);
        if (!digest || !replaceLikeTheHost(checksumPath, plist::Data(digest->begin(), digest->end())))
            return 1;
        std::printf("saved %lld\n", generation);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 6 && std::string(argv[1]) == "host")
        return hostSaves(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
            argc > 6 && std::string(argv[6]) == "stale");
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s save|utility|next|once|check FOLDER ENTRIES\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string folder = argv[2];
    const int entries = std::atoi(argv[3]);
    const std::string cachePath = folder + "/com.orvex.KaltoAudioUnits.plist";
    const std::string checksumPath = folder + "/.com.orvex.KaltoAudioUnitsCS";
    if (mode == "start")
        static_cast<void>(cache::openCache(cachePath, checksumPath, cache::OpenMode::MendFromLeftovers));
    if (mode == "check" || mode == "start")
        return check(cachePath, checksumPath, entries);
    long long generation = 0;
    if (mode == "save" || mode == "utility" || mode == "next") {
        // Go on from the generation on disk, so that every save changes the file.
        if (const auto loaded = cache::loadCache(cachePath))
            if (const plist::Value* value = loaded->find("Generation");
                value != nullptr && value->asInteger())
                generation = *value->asInteger() + 1;
    }
    const plist::DictionaryRef cacheDictionary = makeCache(entries, generation);
    const bool asUtility = mode == "utility" || mode == "next";
    for (;;) {
        const auto failure = asUtility
            ? cache::saveAsUtility(cacheDictionary.get(), cachePath, checksumPath, std::nullopt).failure
            : cache::writeCacheAndChecksum(cacheDictionary.get(), cachePath, checksumPath);
        if (failure) {
            std::fprintf(stderr, "%s: %s\n", failure->path.c_str(), failure->reason.c_str());
            return 1;
        }
        std::printf("saved %lld\n", generation);
        std::fflush(stdout);
        if (mode != "save" && mode != "utility")
            return 0;
        ++generation;
        cacheDictionary->set("Generation", plist::Value::integer(generation));
        if (const plist::Value* table = cacheDictionary->find(cache::kAudioUnitTableKey)) {
            // One changed entry per save, as a user's tick would.
            const auto array = table->asArray();
            const auto entry = array->at(static_cast<std::size_t>(generation % entries)).asDictionary();
            entry->set(entry::kEnable, plist::Value::boolean(generation % 2 == 0));
        }
    }
}
