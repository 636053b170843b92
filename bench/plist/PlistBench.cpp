// SPDX-License-Identifier: MIT
// Reading and writing a component cache of 20,000 and 100,000 entries, each beside libplist
// doing the same on the same bytes in the same run (the reference the ratios are taken to).
//
//   build/bench/plist/plist_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <string>

#include "CacheEntry.h"
#include "CacheStore.h"
#include "FileBytes.h"
#include "PlistFile.h"

namespace {

// An entry as the host writes it, about 850 bytes of XML.
plist::Value hostEntry(int index)
{
    auto item = plist::Dictionary::make();
    plist::Data description(20);
    // The cast keeps the low eight bits: index 10 starts at 310, stored as 54, and runs up to 73.
    // The pattern comes round again after 256 entries.
    for (int i = 0; i < 20; ++i)
        description[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(index * 31 + i);
    item->set(entry::kCompDesc, plist::Value::data(description));
    // The ampersand must be escaped in XML, so every entry makes the writers escape and the
    // readers unescape.
    item->set(entry::kAUName, plist::Value::string("Component " + std::to_string(index) + " & Co"));
    item->set(entry::kManuName, plist::Value::string("Maker " + std::to_string(index % 97)));
    item->set(
        entry::kDescription, plist::Value::string("An effect with a description long enough to matter"));
    // Runs through -2 to 2, so negative integers are among the values read and written.
    item->set(entry::kCompatible, plist::Value::integer(index % 5 - 2));
    item->set(entry::kEnable, plist::Value::boolean(index % 3 != 0));
    item->set(entry::kVers, plist::Value::integer(0x010203 + index));
    auto io = plist::Array::make();
    for (int channels = 1; channels <= 4; ++channels) {
        auto pair = plist::Dictionary::make();
        pair->set("in", plist::Value::integer(channels));
        pair->set("out", plist::Value::integer(channels * 2));
        io->append(plist::Value(pair));
    }
    item->set(entry::kIOList, plist::Value(io));
    item->set("ScanDate", plist::Value::date({820000000 + index, 0}));
    return plist::Value(item);
}

// The temporary folder is a member, so the file at path lasts as long as its Cache; QTemporaryDir
// removes the folder when it is destroyed.
struct Cache {
    QTemporaryDir folder;
    std::string path;
    plist::Data bytes;
};

// Builds the cache of a given size at the first request and hands out the same one afterwards, so
// all six benchmarks work on identical bytes. The reference stays valid when another size is
// added, because a std::map does not move its elements.
const Cache& cacheOf(int entries)
{
    static std::map<int, Cache> caches;
    // try_emplace constructs the Cache in place, and added is true only for a size not seen
    // before.
    auto [found, added] = caches.try_emplace(entries);
    Cache& cache = found->second;
    if (added) {
        auto root = plist::Dictionary::make();
        auto table = plist::Array::make();
        for (int i = 0; i < entries; ++i)
            table->append(hostEntry(i));
        root->set(cache::kAudioUnitTableKey, plist::Value(table));
        root->set("KaltoVersion", plist::Value::string("7.1.2"));
        cache.path = QDir(cache.folder.path()).filePath("cache.plist").toStdString();
        plist::writeXmlFile(*root, cache.path);
        // Read back from the file, so the parsing benchmarks get exactly the bytes that the
        // reading ones load from disk.
        cache.bytes = *bundle::readFileBytes(cache.path);
    }
    return cache;
}

// Start-up keeps the tree it read, so freeing one is left out of every figure.
template <typename Free> void untimed(benchmark::State& state, Free free)
{
    state.PauseTiming();
    free();
    state.ResumeTiming();
}

// Has to be called after the loop, when iterations() holds the full count. The size is that of the
// XML file for reading and writing alike: at about 850 bytes an entry, 20,000 entries count as
// some 17 MB per iteration.
void reportSize(benchmark::State& state, const Cache& cache)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cache.bytes.size()));
}

// Times loading the file and building the tree together. The cache is made before the loop, so
// writing it is not in the figure.
void BM_ReadOurs(benchmark::State& state)
{
    const Cache& cache = cacheOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto result = plist::readDictionaryFile(cache.path);
        benchmark::DoNotOptimize(result);
        // Dropping the tree here, with the clock paused, keeps its release out of the timed end of
        // the loop body.
        untimed(state, [&] {
            if (result)
                result->reset();
        });
    }
    reportSize(state, cache);
}

// The reference: libplist reading the same file and building its own tree.
void BM_ReadLibplist(benchmark::State& state)
{
    const Cache& cache = cacheOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The file is loaded inside the loop, so this figure covers disk and parse as BM_ReadOurs
        // does.
        auto bytes = bundle::readFileBytes(cache.path);
        plist_t root = nullptr;
        plist_from_xml(
            reinterpret_cast<const char*>(bytes->data()), static_cast<std::uint32_t>(bytes->size()), &root);
        benchmark::DoNotOptimize(root);
        untimed(state, [&] { plist_free(root); });
    }
    reportSize(state, cache);
}

// The same parse without the file access; the gap to BM_ReadOurs shows what loading the file
// costs.
void BM_ParseOurs(benchmark::State& state)
{
    const Cache& cache = cacheOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto result = plist::parseDictionary(cache.bytes);
        benchmark::DoNotOptimize(result);
        untimed(state, [&] {
            if (result)
                result->reset();
        });
    }
    reportSize(state, cache);
}

// The reference: libplist's bare parse of bytes already in memory.
void BM_ParseLibplist(benchmark::State& state)
{
    const Cache& cache = cacheOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_xml(reinterpret_cast<const char*>(cache.bytes.data()),
            static_cast<std::uint32_t>(cache.bytes.size()), &root);
        benchmark::DoNotOptimize(root);
        untimed(state, [&] { plist_free(root); });
    }
    reportSize(state, cache);
}

void BM_SerializeOurs(benchmark::State& state)
{
    const Cache& cache = cacheOf(static_cast<int>(state.range(0)));
    // One tree is parsed before the loop and reused, so only the writing is timed.
    const auto tree = plist::parseDictionary(cache.bytes).value_or(nullptr);
    for (auto _ : state) {
        auto bytes = plist::serializeXml(*tree);
        benchmark::DoNotOptimize(bytes);
    }
    reportSize(state, cache);
}

// The reference: libplist writing its own tree of the same file.
void BM_SerializeLibplist(benchmark::State& state)
{
    const Cache& cache = cacheOf(static_cast<int>(state.range(0)));
    plist_t root = nullptr;
    plist_from_xml(reinterpret_cast<const char*>(cache.bytes.data()),
        static_cast<std::uint32_t>(cache.bytes.size()), &root);
    for (auto _ : state) {
        char* xml = nullptr;
        std::uint32_t length = 0;
        plist_to_xml(root, &xml, &length);
        benchmark::DoNotOptimize(xml);
        // The buffer belongs to the caller and is freed within the timed loop, just as the bytes
        // in BM_SerializeOurs are released at the end of each iteration.
        plist_to_xml_free(xml);
    }
    plist_free(root);
    reportSize(state, cache);
}

}  // namespace

// Starts with an arrow because it continues the pointer that BENCHMARK yields. Each Arg arrives as
// state.range(0), and UseRealTime bases the rates on wall time instead of CPU time.
#define CACHE_SIZES ->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_ReadOurs) CACHE_SIZES;
BENCHMARK(BM_ReadLibplist) CACHE_SIZES;
BENCHMARK(BM_ParseOurs) CACHE_SIZES;
BENCHMARK(BM_ParseLibplist) CACHE_SIZES;
BENCHMARK(BM_SerializeOurs) CACHE_SIZES;
BENCHMARK(BM_SerializeLibplist) CACHE_SIZES;

BENCHMARK_MAIN();
