// SPDX-License-Identifier: MIT
#include "HostScan.h"

#include <array>
#include <filesystem>

#include "CacheEntry.h"

#include "CacheStore.h"
#include "ChildProcess.h"
#include "ComponentOrigin.h"
#include "Components.h"
#include "FourCharCode.h"
#include "Paths.h"
#include "ResultCode.h"
#include "TesmoTool.h"

namespace kalto {

namespace {

plist::Data descriptionBytes(const ComponentDescription& description)
{
    const auto bytes = componentDescriptionBytes(description);
    return plist::Data(bytes.begin(), bytes.end());
}

// Registered names read "Maker: Name"; without the separator the maker is the code.
std::pair<std::string, std::string> makerAndName(const registry::ComponentOrigin& origin)
{
    // The code stands in for the maker when there is no separator, and for both parts together
    // with the subtype when there is no AudioComponents entry.
    const std::string fallbackMaker = registry::fourCharString(origin.description.componentManufacturer);
    if (!origin.audioComponent)
        return {fallbackMaker, registry::fourCharString(origin.description.componentSubType)};
    const std::string& full = origin.audioComponent->name;
    // Splits at the first separator only: "Acme: Gain: Wide" gives the maker "Acme" and the name
    // "Gain: Wide".
    const auto separator = full.find(": ");
    if (separator == std::string::npos)
        return {fallbackMaker, full};
    return {full.substr(0, separator), full.substr(separator + 2)};
}

// The thng resource's version wins over the property list's; with neither, the version is 0.
std::int64_t versionOf(const registry::ComponentOrigin& origin)
{
    if (origin.thngVersion)
        return *origin.thngVersion;
    return origin.audioComponent ? origin.audioComponent->version : 0;
}

}  // namespace

int validateWithTool(const std::string& tesmoPath, const ComponentDescription& description)
{
    // The codes as the tool reads them, as the utility's runner passes them: a raw tab or a
    // byte above 127 would make it stop with its usage error.
    char type[9];
    char subtype[9];
    char manufacturer[9];
    registry::fourCharCodeText(description.componentType, type);
    registry::fourCharCodeText(description.componentSubType, subtype);
    registry::fourCharCodeText(description.componentManufacturer, manufacturer);
    // The list only points into the buffers above and tesmoPath, so these must live until the
    // child is spawned. The closing null marks its end.
    const std::array<const char*, 7> argv
        = {tesmoPath.c_str(), "-v", type, subtype, manufacturer, "-q", nullptr};
    ChildSpawn spawn;
    spawn.program = tesmoPath.c_str();
    spawn.arguments = argv.data();
    spawn.discardOutput = true;
    const pid_t child = spawnChild(spawn);
    // No child was started, so there is no exit status to translate and nothing to wait for.
    if (child < 0)
        return result::kNotValidated;
    return tesmoResultOfWaitStatus(waitForChild(child).value_or(0));
}

plist::ArrayRef scanComponents(const std::string& tesmoPath)
{
    plist::ArrayRef table = plist::Array::make();
    // A null component starts the walk, and handing back the last one found moves it on until null
    // ends it.
    for (Component component = FindNextComponent(nullptr, nullptr); component != nullptr;
         component = FindNextComponent(component, nullptr)) {
        const auto origin = registry::originOf(component);
        // A component without a known origin gets no entry, so the table can be shorter than the
        // list of registered components.
        if (!origin)
            continue;
        const auto [maker, name] = makerAndName(*origin);
        plist::DictionaryRef entry = plist::Dictionary::make();
        entry->set(entry::kCompDesc, plist::Value::data(descriptionBytes(origin->description)));
        entry->set(entry::kAUName, plist::Value::string(name));
        entry->set(entry::kManuName, plist::Value::string(maker));
        entry->set(
            entry::kCompatible, plist::Value::integer(validateWithTool(tesmoPath, origin->description)));
        // Set whatever the validation result was, so a component that failed is still entered as
        // enabled.
        entry->set(entry::kEnable, plist::Value::boolean(true));
        entry->set(entry::kVers, plist::Value::integer(versionOf(*origin)));
        table->append(entry);
    }
    return table;
}

RescanOutcome rescanIfWiped(const std::string& tesmoPath)
{
    const std::string cachePath = cache::cacheFilePath();
    plist::DictionaryRef cacheDictionary = cache::loadCache(cachePath);
    if (cacheDictionary && cacheDictionary->find(cache::kAudioUnitTableKey) != nullptr)
        return {};
    if (!cacheDictionary)
        cacheDictionary = plist::Dictionary::make();
    const plist::ArrayRef table = scanComponents(tesmoPath);
    cacheDictionary->set(cache::kAudioUnitTableKey, table);
    RescanOutcome outcome;
    outcome.rescanned = true;
    outcome.scanned = static_cast<int>(table->size());
    // As a host does on its first start: the cache folder is made when it is missing.
    std::error_code ignored;
    std::filesystem::create_directories(bundle::deleteLastPathComponent(cachePath), ignored);
    outcome.failure
        = cache::writeCacheAndChecksum(cacheDictionary.get(), cachePath, cache::checksumFilePath());
    return outcome;
}

}  // namespace kalto
