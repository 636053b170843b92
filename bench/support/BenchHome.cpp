// SPDX-License-Identifier: MIT
#include "BenchHome.h"
#include "CacheEntry.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "CacheStore.h"
#include "ComponentBundleWriter.h"
#include "ComponentDescription.h"
#include "FileBytes.h"
#include "FourCharCode.h"
#include "PlistFile.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// A fixed first letter and then n as three base-26 digits: letters(27, 's') is "sabb". The digits
// repeat after 26 * 26 * 26 = 17,576 values, so callers keep n below that to get distinct codes.
std::string letters(std::size_t n, char first)
{
    std::string text(1, first);
    text += static_cast<char>('a' + (n / 676) % 26);
    text += static_cast<char>('a' + (n / 26) % 26);
    text += static_cast<char>('a' + n % 26);
    return text;
}

// One name starts with a small letter and one with a letter outside ASCII, so text handling meets
// both.
const char* const kMakers[] = {"Acme Audio", "Beta Labs", "Cobalt", "delta sound", "Echo Works", "Fjord",
    "Granite DSP", "Harbor", "Iris Audio", "Juniper", "Kestrel", "Lumen", "Meridian", "Nimbus", "Orbit",
    "Pioneer Fx", "Quartz", "Ridge", "Summit", "Tundra", "\u00DCber Audio", "Vertex", "Willow", "Xenon"};
const char* const kKinds[] = {"Reverb", "Delay", "Compressor", "EQ", "Chorus", "Limiter", "Synth", "Sampler",
    "Gate", "Saturator", "Phaser", "Flanger", "Tape", "Amp", "Filter", "Vocoder"};

// An entry as the host writes it, with the keys only the host knows about (an IOList of
// channel layouts, a scan date) that make a real cache about 850 bytes per entry.
plist::DictionaryRef cacheEntry(std::size_t n)
{
    const EntryCodes codes = entryCodes(n);
    const ComponentDescription description{
        fourCharCodeOf(codes.type), fourCharCodeOf(codes.subtype), fourCharCodeOf(codes.manufacturer), 0, 0};
    const auto bytes = componentDescriptionBytes(description);
    auto entry = plist::Dictionary::make();
    entry->set(entry::kCompDesc, plist::Value::data(plist::Data(bytes.begin(), bytes.end())));
    // 7 shares no factor with the 24 makers, so the entries reach all of them while neighbours
    // differ: entries 0 to 3 take makers 0, 7, 14 and 21.
    const std::size_t maker = (n * 7) % std::size(kMakers);
    // The number makes each name unique although the 16 kinds repeat: entry 17 is "Delay 17".
    entry->set(entry::kAUName,
        plist::Value::string(std::string(kKinds[n % std::size(kKinds)]) + " " + std::to_string(n)));
    entry->set(entry::kManuName, plist::Value::string(kMakers[maker]));
    // Runs through -2 to 3. The remainder is made signed before the subtraction; as a std::size_t,
    // 0 - 2 would wrap to a huge number.
    entry->set(entry::kCompatible, plist::Value::integer(static_cast<std::int64_t>(n % 6) - 2));
    // Entries 0, 5, 10 and so on are switched off, a fifth of the table.
    entry->set(entry::kEnable, plist::Value::boolean(n % 5 != 0));
    // The remainder keeps versions between 0x10000 and 0x1FFFF however large the table is.
    entry->set(entry::kVers, plist::Value::integer(0x00010000 + static_cast<std::int64_t>(n % 0x10000)));
    auto ioList = plist::Array::make();
    for (const char* layout : {"1-1", "1-2", "2-2", "2-6", "6-6", "8-8"}) {
        auto io = plist::Dictionary::make();
        io->set("Layout", plist::Value::string(layout));
        // The third character is the digit after the dash, so "2-6" gives 6. This works only for
        // layouts with single digits on both sides.
        io->set("Channels", plist::Value::integer(static_cast<std::int64_t>(layout[2] - '0')));
        ioList->append(io);
    }
    entry->set(entry::kIOList, ioList);
    entry->set("ScanDate", plist::Value::date({820000000 + static_cast<std::int64_t>(n), 0}));
    return entry;
}

// Installs the first shape.installed components, using the same entryCodes(n) as the cache
// entries, which is what ties a bundle on disk to its row in the table. It stops at the first
// failure and leaves the bundles already written in place.
bool writeBundles(const std::string& folder, const StudioShape& shape)
{
    // Zero counts as one: the loop below steps by this value and divides by it.
    const std::size_t perBundle = shape.componentsPerBundle == 0 ? 1 : shape.componentsPerBundle;
    for (std::size_t first = 0; first < shape.installed; first += perBundle) {
        registry::BundleSpec bundle;
        bundle.name = "Studio" + std::to_string(first / perBundle);
        // The limit cuts the last bundle short: 10 components at 4 per bundle make bundles of 4, 4
        // and 2.
        for (std::size_t n = first; n < std::min(shape.installed, first + perBundle); ++n) {
            const EntryCodes codes = entryCodes(n);
            bundle.audioComponents.push_back(
                {codes.type, codes.subtype, codes.manufacturer, 0x00010000, "Studio: " + codes.subtype, ""});
        }
        if (!registry::writeComponentBundle(folder, bundle))
            return false;
        // Only when the shape names an executable is it copied into the bundle, under the bundle's
        // own name and over any file already there.
        if (!shape.componentExecutable.empty()) {
            std::error_code error;
            fs::copy_file(shape.componentExecutable,
                fs::path(folder) / (bundle.name + ".component") / "Contents/Pelto" / bundle.name,
                fs::copy_options::overwrite_existing, error);
            if (error)
                return false;
        }
    }
    return true;
}

}  // namespace

std::uint32_t fourCharCodeOf(const std::string& text)
{
    // Text that can't be read as a code becomes 0 instead of an error.
    return registry::fourCharCode(text).value_or(0);
}

EntryCodes entryCodes(std::size_t n)
{
    // The subtype changes with each entry and the manufacturer after every 17,576, so the pair
    // stays distinct where the subtype alone repeats: entry 17,577 is "saab" with "Maab".
    return {"aufx", letters(n % 17576, 's'), letters(n / 17576, 'M')};
}

std::string cachePathIn(const std::string& home)
{
    // make-bench-history spells out this same path itself, and makeStudioHome creates the folder,
    // so all three have to agree.
    return home + "/Library/Caches/Kalto/com.orvex.KaltoAudioUnits.plist";
}

std::string checksumPathIn(const std::string& home)
{
    return home + "/Library/Caches/Kalto/.com.orvex.KaltoAudioUnitsCS";
}

std::string makeScratchFolder(const char* what)
{
    std::string pattern
        = (fs::temp_directory_path() / (std::string("auv-bench-") + what + "-XXXXXX")).string();
    // mkdtemp fills in the X's of pattern itself, which is then the folder's path. An empty string
    // means that no folder could be made.
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// The order matters: folders first, then the cache, then the checksum taken from the finished
// cache file, and the bundles last. A false result can therefore leave a partly filled home
// behind.
bool makeStudioHome(const std::string& home, const StudioShape& shape)
{
    const std::string components = home + "/Library/Audio/Plug-Ins/Components";
    std::error_code error;
    fs::create_directories(home + "/Library/Caches/Kalto", error);
    fs::create_directories(components, error);
    if (error)
        return false;
    auto table = plist::Array::make();
    for (std::size_t n = 0; n < shape.entries; ++n)
        table->append(cacheEntry(n));
    auto cacheDictionary = plist::Dictionary::make();
    cacheDictionary->set(cache::kAudioUnitTableKey, table);
    const std::string cachePath = cachePathIn(home);
    if (!plist::writeXmlFile(*cacheDictionary, cachePath))
        return false;
    // Taken from the file as written, not from the tree, so the checksum covers the exact bytes a
    // later load will read.
    const auto digest = cache::cacheDigest(cachePath);
    if (!digest)
        return false;
    bundle::Bytes checksum(digest->begin(), digest->end());
    // Flipping every bit of one byte is sure to change it, which gives a checksum of the right
    // length that doesn't match.
    if (!shape.matchingChecksum)
        checksum[0] ^= 0xFF;
    if (!bundle::writeFileBytesAtomically(checksumPathIn(home), checksum))
        return false;
    return writeBundles(components, shape);
}

}  // namespace bench
