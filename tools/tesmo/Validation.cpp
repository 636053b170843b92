// SPDX-License-Identifier: MIT
#include "Validation.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>

#include "Bundle.h"
#include "ComponentOrigin.h"
#include "Components.h"
#include "FourCharCodeText.h"
#include "Paths.h"
#include "PlistFile.h"
#include "PluginABI.h"
#include "ThngResource.h"

namespace tesmo {

namespace {

std::string codesText(OSType type, OSType subType, OSType manufacturer)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + std::string.
    std::string text = "'";
    text += fourCharCodeText(type);
    text += "' '";
    text += fourCharCodeText(subType);
    text += "' '";
    text += fourCharCodeText(manufacturer);
    text += "'";
    return text;
}

std::string codesText(const ComponentDescription& desc)
{
    return codesText(desc.componentType, desc.componentSubType, desc.componentManufacturer);
}

// Shows the low 32 bits in hexadecimal and, in brackets, the three low bytes as decimal numbers:
// 66562 gives "0x00010402 (1.4.2)". The highest of the four bytes appears in the hexadecimal part
// only.
std::string versionText(std::int64_t version)
{
    char text[64];
    std::snprintf(text, sizeof text, "0x%08llX (%lld.%lld.%lld)",
        static_cast<unsigned long long>(version & 0xFFFFFFFF), static_cast<long long>((version >> 16) & 0xFF),
        static_cast<long long>((version >> 8) & 0xFF), static_cast<long long>(version & 0xFF));
    return text;
}

bool sameCodes(const ThngRecord& record, const ComponentDescription& desc)
{
    return record.type == desc.componentType && record.subType == desc.componentSubType
        && record.manufacturer == desc.componentManufacturer;
}

// Registration: the registry knows the component. Gives its origin for the later steps.
std::optional<registry::ComponentOrigin> checkRegistration(
    const ComponentDescription& wanted, Component& outComponent, Report& report)
{
    // The search goes by the three codes alone: with flags and mask at zero, component flags rule
    // nothing out.
    ComponentDescription looking = wanted;
    looking.componentFlags = 0;
    looking.componentFlagsMask = 0;
    outComponent = FindNextComponent(nullptr, &looking);
    if (outComponent == nullptr) {
        report.failed("registration", "no component " + codesText(wanted) + " is registered");
        return std::nullopt;
    }
    ComponentDescription registered;
    if (const OSErr status = GetComponentInfo(outComponent, &registered, nullptr, nullptr, nullptr);
        status != noErr) {
        report.failed("registration",
            "the registry cannot describe the component (error " + std::to_string(status) + ")");
        return std::nullopt;
    }
    // The origin is a lookup of its own, so an empty result is handled even though the component
    // was found a moment before.
    auto origin = registry::originOf(outComponent);
    if (!origin) {
        report.failed("registration", "the component is no longer registered");
        return std::nullopt;
    }
    report.passed("registration", codesText(registered) + " in " + origin->bundlePath);
    return origin;
}

// Bundle: its Info.plist reads as a dictionary and its executable is there.
bool checkBundle(const registry::ComponentOrigin& origin, Report& report)
{
    const std::string infoPlist = bundle::appendPathComponent(origin.bundlePath, "Contents/Info.plist");
    const auto read = plist::readDictionaryFile(infoPlist, bundle::kMaxInfoPlistSize);
    if (!read) {
        report.failed("Info.plist",
            infoPlist
                + (bundle::fileExists(infoPlist) ? " is not a property-list dictionary" : " is missing"));
        return false;
    }
    report.passed("Info.plist", infoPlist);
    // Each test narrows the one before, and the first failure ends the step, so loading is reached
    // only with a path that was found to name a regular file.
    if (origin.executablePath.empty()) {
        report.failed("executable", "the Info.plist names no CFBundleExecutable");
        return false;
    }
    if (!bundle::fileExists(origin.executablePath)) {
        report.failed("executable", origin.executablePath + " is missing");
        return false;
    }
    // Loading opens it: a FIFO would block the open for good, a device would be read.
    if (!bundle::isRegularFile(origin.executablePath)) {
        report.failed("executable", origin.executablePath + " is not a regular file");
        return false;
    }
    report.passed("executable", origin.executablePath);
    return true;
}

// Info.plist entry and thng resource: both exist for these codes and declare the same version.
// A mismatch does not stop the loading checks.
const registry::AudioComponentEntry* checkDeclarations(
    Component component, const registry::ComponentOrigin& origin, Report& report)
{
    // The returned entry points into origin, so origin must outlive it; validateComponent holds it
    // until the factory name is copied.
    const auto& entry = origin.audioComponent;
    if (entry) {
        report.passed("Info.plist entry",
            "\"" + entry->name + "\" version " + versionText(entry->version) + ", factory "
                + (entry->factoryFunction.empty() ? std::string("(none)") : entry->factoryFunction));
    } else {
        // The step goes on without an entry: the resource is still examined, and the caller gets
        // null.
        report.failed("Info.plist entry", "no AudioComponents entry for " + codesText(origin.description));
    }

    const ThngScan scan = scanThngResources(component);
    if (scan.problem) {
        report.failed("thng resource", *scan.problem);
        return entry ? &*entry : nullptr;
    }
    // Points into scan.records, which stays unchanged until the function returns. The first record
    // with the three codes is taken; later duplicates are not looked at.
    const ThngRecord* match = nullptr;
    for (const auto& record : scan.records) {
        if (sameCodes(record, origin.description)) {
            match = &record;
            break;
        }
    }
    if (match == nullptr) {
        std::string reason = "no thng resource for " + codesText(origin.description);
        if (!scan.records.empty()) {
            reason += "; the file has";
            for (const auto& record : scan.records)
                reason.append(" ").append(codesText(record.type, record.subType, record.manufacturer));
        }
        if (scan.unreadable > 0)
            reason += "; " + std::to_string(scan.unreadable) + " thng resource(s) unreadable or too short";
        report.failed("thng resource", reason);
        return entry ? &*entry : nullptr;
    }
    std::string found = "#";  // appended, not added: see codesText
    found.append(std::to_string(match->index)).append(" version ").append(versionText(match->version));
    report.passed("thng resource", found);

    if (entry) {
        if (entry->version != match->version)
            report.failed("versions agree",
                "Info.plist says " + versionText(entry->version) + ", thng resource says "
                    + versionText(match->version));
        else
            report.passed("versions agree", versionText(match->version));
    }
    return entry ? &*entry : nullptr;
}

PluginFactoryFunction loadFactory(
    const std::string& executablePath, const std::string& factoryName, Report& report)
{
    report.flush();  // a library's initialisers may already crash
    // RTLD_NOW resolves undefined symbols here, so a missing one becomes a reported load failure
    // instead of ending the process at a later call; RTLD_LOCAL keeps the library's symbols out of
    // the lookups of libraries loaded afterwards.
    void* library = dlopen(executablePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        report.failed("load executable", why != nullptr ? why : "dlopen failed");
        return nullptr;
    }
    // The library stays loaded until the process ends: the instance lives in it.
    report.passed("load executable", "loaded as a shared library");
    // Tested after loading, so the report still shows whether the executable loads when no factory
    // is declared.
    if (factoryName.empty()) {
        report.failed("factory function", "the Info.plist entry names no factoryFunction");
        return nullptr;
    }
    void* symbol = dlsym(library, factoryName.c_str());
    if (symbol == nullptr) {
        report.failed("factory function", factoryName + " is not exported by the executable");
        return nullptr;
    }
    report.passed("factory function", factoryName + " found");
    return reinterpret_cast<PluginFactoryFunction>(symbol);
}

// A count without its array is a fault of its own; nothing more can be read then.
bool arrayGiven(std::uint32_t count, const void* items, const char* step, Report& report)
{
    // A count of zero passes whatever the pointer is, since the loops then read nothing.
    if (count == 0 || items != nullptr)
        return true;
    report.failed(step, std::to_string(count) + " announced, none given");
    return false;
}

void checkParameters(const PluginInstance& instance, Report& report)
{
    if (!arrayGiven(instance.parameterCount, instance.parameters, "parameters", report))
        return;
    int faults = 0;
    for (std::uint32_t i = 0; i < instance.parameterCount; ++i) {
        const PluginParameter& p = instance.parameters[i];
        char line[256];
        // A null name must not reach %s, and an over-long one is cut to fit the buffer; the name
        // test below works on the original.
        std::snprintf(line, sizeof line, "parameter %u \"%s\": %g to %g, default %g", i,
            p.name != nullptr ? p.name : "", p.minValue, p.maxValue, p.defaultValue);
        report.parameterInfo(line);
        // Comparisons with NaN are false, so the range test alone would let a NaN through; a range
        // of 0 to infinity with default 0 would pass it as well.
        const bool finite
            = std::isfinite(p.minValue) && std::isfinite(p.maxValue) && std::isfinite(p.defaultValue);
        if (p.name == nullptr || p.name[0] == '\0') {
            report.failed("parameters", "parameter " + std::to_string(i) + " has no name");
            ++faults;
        }
        // Both ends belong to the range: 0 to 1 with default 1 passes, default 1.5 fails, and so
        // does a minimum of 2 over a maximum of 1. This test is independent of the name test, so
        // one parameter can add two failures.
        if (!finite || p.minValue > p.maxValue || p.defaultValue < p.minValue
            || p.defaultValue > p.maxValue) {
            report.failed("parameters",
                std::string("parameter ") + std::to_string(i)
                    + ": default outside its range or range not finite");
            ++faults;
        }
    }
    // Single faults are already on record, so the summary is written only when there are none; a
    // count of zero gives "0 well formed".
    if (faults == 0)
        report.passed("parameters", std::to_string(instance.parameterCount) + " well formed");
}

void checkPresets(const PluginInstance& instance, Report& report)
{
    if (!arrayGiven(instance.presetCount, instance.presets, "presets", report))
        return;
    int faults = 0;
    for (std::uint32_t i = 0; i < instance.presetCount; ++i) {
        const PluginPreset& preset = instance.presets[i];
        // Names the preset by its own number, not by its place in the array.
        report.parameterInfo("preset " + std::to_string(preset.number) + " \""
            + (preset.name != nullptr ? preset.name : "") + "\"");
        if (preset.name == nullptr || preset.name[0] == '\0') {
            report.failed("presets", "preset " + std::to_string(preset.number) + " has no name");
            ++faults;
        }
    }
    if (faults == 0)
        report.passed("presets", std::to_string(instance.presetCount) + " well formed");
}

void checkInstance(PluginFactoryFunction factory, const ComponentDescription& desc, Report& report)
{
    report.flush();  // the factory may take the process down
    const PluginInstance* instance = factory(&desc);
    if (instance == nullptr) {
        report.failed("instance", "the factory returned no instance");
        return;
    }
    // The version decides whether the remaining fields can be read with this layout, so nothing
    // else in the instance is touched before it matches.
    if (instance->abiVersion != kPluginABIVersion) {
        report.failed("instance",
            "interface version " + std::to_string(instance->abiVersion) + ", expected "
                + std::to_string(kPluginABIVersion));
        return;
    }
    report.passed("instance", std::string("\"") + (instance->name != nullptr ? instance->name : "") + "\"");
    checkParameters(*instance, report);
    checkPresets(*instance, report);
}

}  // namespace

bool validateComponent(const ComponentDescription& wanted, Report& report)
{
    report.heading("tesmo: validating " + codesText(wanted));
    Component component = nullptr;
    const auto origin = checkRegistration(wanted, component, report);
    if (origin && checkBundle(*origin, report)) {
        const auto* entry = checkDeclarations(component, *origin, report);
        // An empty name makes loadFactory stop after its loading check, with a failure on record.
        const std::string factoryName = entry != nullptr ? entry->factoryFunction : std::string();
        // The factory gets the description held in the origin, not the one from the command line.
        if (const auto factory = loadFactory(origin->executablePath, factoryName, report))
            checkInstance(factory, origin->description, report);
    }
    // Each early end of the chain comes through here, after the failure that caused it was
    // counted.
    report.verdict();
    return !report.anyFailed();
}

}  // namespace tesmo
