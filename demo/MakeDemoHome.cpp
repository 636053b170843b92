// SPDX-License-Identifier: MIT
// Builds a folder that stands in for a user's home: the host's component cache with its
// checksum, and a Components folder whose bundles match most of the cache's entries.
//   make-demo-home HOME_FOLDER

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CacheEntry.h"
#include "CacheStore.h"
#include "ComponentBundleWriter.h"
#include "FourCharCode.h"
#include "PlistValue.h"

namespace {

// How an entry's component is installed: declared in its Info.plist and its thng resource
// (the usual case), in the Info.plist alone, with a thng version that disagrees, or not at all.
enum class Install { Both, InfoPlistOnly, ResourceDisagreeing, Missing };

// The fields are in the order of the braces in the table below, so a new field has to fit every
// row. An empty compatible means that the cache has no result at all, which is not the same as the
// result 0. The version packs major, minor and patch, so 0x00010203 is 1.2.3.
struct DemoEntry {
    const char* name;
    const char* maker;
    const char* type;
    const char* subtype;
    const char* manufacturer;
    std::optional<int> compatible;
    bool enabled;
    int version;
    Install install;
};

// Every result code, several makers, names beyond ASCII, and a few components that are gone.
const DemoEntry kEntries[] = {
    {"Room Reverb", "Acme Audio", "aufx", "rmrv", "Acme", 2, true, 0x00010400, Install::Both},
    {"Plate Reverb", "Acme Audio", "aufx", "plrv", "Acme", 2, true, 0x00010203, Install::Both},
    {"Tape Delay", "Acme Audio", "aufx", "tpdl", "Acme", 1, true, 0x00020000, Install::InfoPlistOnly},
    {"Bus Compressor", "Acme Audio", "aufx", "bcmp", "Acme", -1, false, 0x00010000, Install::Both},
    {"Vintage EQ", "Acme Audio", "aufx", "veq1", "Acme", 0, true, 0x00030100, Install::ResourceDisagreeing},
    {"Klangfärber", "Björk Labs", "aufx", "klfb", "Bjrk", 2, true, 0x00000905, Install::Both},
    {"Ørsted Filter", "Björk Labs", "aufx", "orfl", "Bjrk", -2, false, 0x00010001, Install::Both},
    {"Smørrebrød Synth", "Björk Labs", "aumu", "smbr", "Bjrk", 2, true, 0x00020202, Install::Both},
    {"Glacier Pad", "Björk Labs", "aumu", "glpd", "Bjrk", std::nullopt, true, 0, Install::Both},
    {"Grand Piano", "Crescendo", "aumu", "gpno", "Cres", 2, true, 0x00040000, Install::Both},
    {"Electric Piano", "Crescendo", "aumu", "epno", "Cres", 2, true, 0x00030200, Install::Both},
    {"Strings Ensemble", "Crescendo", "aumu", "strg", "Cres", -3, false, 0x00010100, Install::Both},
    {"Choir Ahh", "Crescendo", "aumu", "chor", "Cres", 2, true, 0x00010000, Install::Missing},
    {"Tremolo", "Dynamo", "aufx", "trem", "Dyna", 2, true, 0x00000100, Install::Both},
    {"Chorus", "Dynamo", "aufx", "chrs", "Dyna", 2, true, 0x00000201, Install::InfoPlistOnly},
    {"Phaser", "Dynamo", "aufx", "phsr", "Dyna", -1, false, 0x00000300, Install::Missing},
    {"Flanger", "Dynamo", "aufx", "flng", "Dyna", 1, true, 0x00000400, Install::Both},
    {"Bitcrusher", "Dynamo", "aufx", "bitc", "Dyna", 2, true, 0x00010000, Install::Both},
    {"Limiter", "dynamo", "aufx", "lmtr", "Dyna", 2, true, 0x00020100, Install::Both},
    {"Slap Echo", "Echoes & Co", "aufx", "slap", "Echo", 2, true, 0x00010000, Install::Both},
    {"Ping-Pong <Stereo>", "Echoes & Co", "aufx", "ppng", "Echo", 0, true, 0x00010000, Install::Both},
    {"Granular Cloud", "Echoes & Co", "aufx", "gran", "Echo", -2, false, 0x00000001, Install::Missing},
    {"Vocoder", "Echoes & Co", "aumf", "vocd", "Echo", 2, true, 0x00010500, Install::Both},
    {"MIDI Arpeggiator", "Echoes & Co", "aumi", "arpg", "Echo", 2, true, 0x00010000, Install::Both},
    {"Kalto Synth", "Orvex", "aumu", "vbrx", "tqvk", 2, true, 0x00070100, Install::Both},
    {"Example Gain", "Exmp", "aufx", "gain", "Exmp", std::nullopt, true, 0x00010200, Install::Missing},
    {"Example Null Factory", "Exmp", "aufx", "null", "Exmp", 2, true, 0x00010000, Install::Missing},
    {"Example Crash", "Exmp", "aufx", "crsh", "Exmp", 2, true, 0x00010000, Install::Missing},
};

// value() throws if the text is not a valid four-character code, so a mistyped row in the table
// ends the program instead of producing a wrong component.
OSType code(const char* text)
{
    return registry::fourCharCode(text).value();
}

// The binary form in which the cache identifies a component. The two fields after the three codes,
// the flags and their mask, are zero.
plist::Data descriptionBytes(const DemoEntry& entry)
{
    const auto bytes
        = componentDescriptionBytes({code(entry.type), code(entry.subtype), code(entry.manufacturer), 0, 0});
    return plist::Data(bytes.begin(), bytes.end());
}

// Builds the cache's side of a row. It does not look at install, so an entry comes out the same
// whether or not a bundle goes with it.
plist::DictionaryRef cacheEntry(const DemoEntry& entry)
{
    auto dictionary = plist::Dictionary::make();
    dictionary->set(entry::kCompDesc, plist::Value::data(descriptionBytes(entry)));
    dictionary->set(entry::kAUName, plist::Value::string(entry.name));
    dictionary->set(entry::kManuName, plist::Value::string(entry.maker));
    // Without a result the key is left out rather than set to some number; Glacier Pad and Example
    // Gain are such entries.
    if (entry.compatible)
        dictionary->set(entry::kCompatible, plist::Value::integer(*entry.compatible));
    dictionary->set(entry::kEnable, plist::Value::boolean(entry.enabled));
    dictionary->set(entry::kVers, plist::Value::integer(entry.version));
    // Keys only the host knows about; they must come back unchanged from a save.
    auto ioList = plist::Array::make();
    ioList->append(plist::Value::string("2-2"));
    dictionary->set(entry::kIOList, ioList);
    // A fixed date, not the current time, so that repeated runs produce the same entry.
    dictionary->set("ScanDate", plist::Value::date({820000000, 0}));
    return dictionary;
}

// Describes the installed side of a row. Missing is not handled here: the caller must leave such
// rows out before calling.
registry::BundleSpec bundleFor(const DemoEntry& entry)
{
    registry::BundleSpec bundle;
    // Gives names such as Acme-rmrv. The bundle's folder and its executable both use it, so the
    // pair of manufacturer and subtype has to be unique among the rows.
    bundle.name = std::string(entry.manufacturer) + "-" + entry.subtype;
    registry::AudioComponentSpec component;
    component.type = entry.type;
    component.subtype = entry.subtype;
    component.manufacturer = entry.manufacturer;
    component.version = entry.version;
    // The maker and the name are joined with a colon, as in "Acme Audio: Room Reverb", while the
    // cache entry keeps them under two separate keys.
    component.name = std::string(entry.maker) + ": " + entry.name;
    // The same factory for all rows, since each bundle receives a copy of the same effect library.
    component.factoryFunction = "DemoEffectFactory";
    bundle.audioComponents.push_back(component);
    // Tape Delay and Chorus get no resource, so the Info.plist is the one place that declares
    // them.
    if (entry.install != Install::InfoPlistOnly) {
        registry::ThngSpec thng;
        thng.type = code(entry.type);
        thng.subType = code(entry.subtype);
        thng.manufacturer = code(entry.manufacturer);
        // Raises the minor version by one for the disagreeing case: Vintage EQ has 0x00030100
        // (3.1.0) in its Info.plist and 0x00030200 (3.2.0) in its resource.
        thng.version = entry.install == Install::ResourceDisagreeing ? entry.version + 0x100 : entry.version;
        bundle.thngs.push_back(thng);
    }
    return bundle;
}

// The bundle with the demo effect library as its executable.
bool writeDemoBundle(const std::filesystem::path& componentsFolder, const registry::BundleSpec& bundle)
{
    // Has to come first, because the copy below needs the folder tree that this call creates.
    if (!registry::writeComponentBundle(componentsFolder.string(), bundle))
        return false;
    const auto executable = componentsFolder / (bundle.name + ".component") / "Contents/Pelto" / bundle.name;
    std::error_code error;
    // The overload with an error code reports a failed copy through the return value instead of an
    // exception, and overwriting lets the program run again on the same home.
    std::filesystem::copy_file(
        AUV_DEMO_EFFECT_LIBRARY, executable, std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

// Copies each item of the example folder, whole bundles included, next to the generated ones.
// Existing files are replaced, so a second run on the same home works.
bool copyExampleComponents(const std::filesystem::path& componentsFolder)
{
    std::error_code error;
    // If the folder cannot be opened, the iterator starts at its end and the error stays set: the
    // loop is skipped and the last line returns false.
    for (const auto& item : std::filesystem::directory_iterator(AUV_EXAMPLE_COMPONENTS_DIR, error)) {
        std::filesystem::copy(item.path(), componentsFolder / item.path().filename(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
            error);
        // Checked after each item, because the next copy reuses the same error variable and would
        // wipe out an earlier failure.
        if (error)
            return false;
    }
    return !error;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make-demo-home HOME_FOLDER\n", stderr);
        return 1;
    }
    const std::filesystem::path home = argv[1];
    const std::filesystem::path cacheFolder = home / "Library/Caches/Kalto";
    const std::filesystem::path componentsFolder = home / "Library/Audio/Plug-Ins/Components";
    std::error_code error;
    std::filesystem::create_directories(cacheFolder, error);
    std::filesystem::create_directories(componentsFolder, error);
    if (error) {
        std::fprintf(stderr, "make-demo-home: cannot create %s\n", home.c_str());
        return 1;
    }

    auto table = plist::Array::make();
    // All 28 rows go into the cache table, but the six marked Missing get no bundle here, which
    // leaves 22 bundles to write.
    for (const DemoEntry& entry : kEntries) {
        auto dictionary = cacheEntry(entry);
        // One entry gets a nested child, so that the table is not flat throughout. The comparison
        // goes through std::string because two char pointers would compare by address.
        if (std::string(entry.name) == "Vocoder") {
            auto children = plist::Array::make();
            // The child sits inside its parent and not in the table, so it gets no bundle of its
            // own and is not part of the printed count. Its Install value has no effect, as
            // cacheEntry() ignores it.
            children->append(cacheEntry({"Vocoder Carrier", "Echoes & Co", "aumf", "vocc", "Echo", 2, true,
                0x00010500, Install::Both}));
            dictionary->set(entry::kChildren, children);
        }
        table->append(dictionary);
        // The order of the test matters: a Missing row stops at the first half, so bundleFor() is
        // not called for it.
        if (entry.install != Install::Missing && !writeDemoBundle(componentsFolder, bundleFor(entry))) {
            std::fprintf(stderr, "make-demo-home: cannot write the bundle of %s\n", entry.name);
            return 1;
        }
    }
    if (!copyExampleComponents(componentsFolder)) {
        std::fputs("make-demo-home: cannot copy the example components\n", stderr);
        return 1;
    }

    auto cacheDictionary = plist::Dictionary::make();
    cacheDictionary->set("KaltoVersion", plist::Value::string("7.1.2"));
    // The key under which a reader of the cache looks for the entries; the keys beside it stand
    // for the host's own data.
    cacheDictionary->set(cache::kAudioUnitTableKey, table);
    cacheDictionary->set("LastScan", plist::Value::date({820000000, 0}));
    const std::string cachePath = (cacheFolder / "com.orvex.KaltoAudioUnits.plist").string();
    // The cache and its checksum are written by one call. The checksum's path is built the same
    // way for the check below, and the two must stay equal.
    const auto failure = cache::writeCacheAndChecksum(
        cacheDictionary.get(), cachePath, (cacheFolder / ".com.orvex.KaltoAudioUnitsCS").string());
    // Even when the write reports no failure, the files on disk are checked against each other, so
    // a home whose checksum does not match is not announced as finished.
    if (failure || !cache::verifyCache(cachePath, (cacheFolder / ".com.orvex.KaltoAudioUnitsCS").string())) {
        std::fputs("make-demo-home: the cache and its checksum were not written\n", stderr);
        return 1;
    }
    std::printf("make-demo-home: %zu entries, components in %s\n", table->size(), componentsFolder.c_str());
    return 0;
}
