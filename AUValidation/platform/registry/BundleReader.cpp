/*
 * Works out what one component bundle registers, from the AudioComponents array of its Info.plist
 * and then from the thng resources of its .rsrc file. readComponentBundle runs both steps into the
 * same vector, and the second needs CFBundleExecutable from the plist to find its file. Both go
 * through addUnlessKnown, so order decides: a plist entry beats a thng resource with the same
 * three codes. Input that cannot be used is skipped, and what was gathered before it is kept.
 */
#include "BundleReader.h"

#include <algorithm>

#include "BigEndian.h"
#include "FourCharCode.h"
#include "PlistFile.h"
#include "ResourceFiles.h"

namespace registry {

namespace {

constexpr ResType kThngType = 0x74686E67;  // 'thng'

// Flags and mask are not compared, so two records that differ just there count as the same
// component.
bool sameCodes(const ComponentDescription& a, const ComponentDescription& b)
{
    return a.componentType == b.componentType && a.componentSubType == b.componentSubType
        && a.componentManufacturer == b.componentManufacturer;
}

void addUnlessKnown(std::vector<Registration>& into, Registration registration)
{
    const bool known = std::any_of(into.begin(), into.end(),
        [&](const Registration& r) { return sameCodes(r.description, registration.description); });
    if (!known) {
        into.push_back(std::move(registration));
    }
}

// A value that is present but is not a string counts as missing and gives the fallback.
std::string stringOr(const plist::Dictionary& dictionary, std::string_view key, std::string fallback)
{
    const plist::Value* value = dictionary.find(key);
    const std::string* text = value == nullptr ? nullptr : value->asString();
    return text == nullptr ? std::move(fallback) : *text;
}

std::optional<Registration> registrationFromEntry(const plist::Dictionary& entry)
{
    AudioComponentEntry component;
    component.type = stringOr(entry, "type", "");
    component.subtype = stringOr(entry, "subtype", "");
    component.manufacturer = stringOr(entry, "manufacturer", "");
    component.name = stringOr(entry, "name", "");
    component.factoryFunction = stringOr(entry, "factoryFunction", "");
    if (const plist::Value* version = entry.find("version"); version != nullptr) {
        component.version = version->asInteger().value_or(0);
    }
    Registration registration;
    // All three codes must convert or the whole entry is dropped. The flags are not set here and
    // stay 0.
    if (!fourCharCode(component.type, &registration.description.componentType)
        || !fourCharCode(component.subtype, &registration.description.componentSubType)
        || !fourCharCode(component.manufacturer, &registration.description.componentManufacturer)) {
        return std::nullopt;
    }
    // The strings are moved away here, so the codes have to be taken from them first.
    registration.audioComponent = std::move(component);
    return registration;
}

void addInfoPlistEntries(const plist::Dictionary& info, std::vector<Registration>& into)
{
    const plist::Value* list = info.find("AudioComponents");
    const plist::ArrayRef entries = list == nullptr ? nullptr : list->asArray();
    if (entries == nullptr) {
        return;
    }
    for (const plist::Value& item : entries->items()) {
        const plist::DictionaryRef entry = item.asDictionary();
        if (entry == nullptr) {
            continue;
        }
        if (std::optional<Registration> registration = registrationFromEntry(*entry)) {
            addUnlessKnown(into, std::move(*registration));
        }
    }
}

void addThngResources(const std::string& resourceFilePath, std::vector<Registration>& into)
{
    const rsrc::ResourceFile::Parsed parsed = rsrc::readResourceFileAt(resourceFilePath);
    if (!parsed.file) {
        return;
    }
    const std::int16_t count = parsed.file->count(kThngType);
    // Resource indexes start at 1. The index > 0 test ends the loop when count is 32767: the next
    // step wraps to -32768, which would still be at or below count.
    for (std::int16_t index = 1; index <= count && index > 0; ++index) {
        const rsrc::ResourceFile::Loaded loaded = parsed.file->load(kThngType, index);
        // The size test must come before the reads below, which take bytes 0 to 15 of the record.
        // One bad resource does not stop the later ones.
        if (loaded.status != noErr || loaded.data.size() < kThngDescriptionSize) {
            continue;
        }
        const std::uint8_t* record = loaded.data.data();
        Registration registration;
        registration.description.componentType = rsrc::readBig(record, 4);
        registration.description.componentSubType = rsrc::readBig(record + 4, 4);
        registration.description.componentManufacturer = rsrc::readBig(record + 8, 4);
        registration.description.componentFlags = rsrc::readBig(record + 12, 4);
        // A record too short for a version still registers, with thngVersion left empty.
        if (loaded.data.size() >= kThngVersionedSize) {
            registration.thngVersion
                = static_cast<std::int32_t>(rsrc::readBig(record + kThngVersionOffset, 4));
        }
        addUnlessKnown(into, std::move(registration));
    }
}

}  // namespace

BundleContents readComponentBundle(const std::string& bundlePath)
{
    BundleContents contents;
    contents.bundlePath = bundlePath;
    const plist::ReadResult info = plist::readDictionaryFile(bundlePath + "/Contents/Info.plist");
    if (info.dictionary == nullptr) {
        return contents;
    }
    addInfoPlistEntries(*info.dictionary, contents.registrations);
    const std::string executable = stringOr(*info.dictionary, "CFBundleExecutable", "");
    // Without a usable name both paths stay empty and no thng resources are looked for, but the
    // registrations from Info.plist are still returned.
    if (executable.empty() || executable.find('/') != std::string::npos) {
        return contents;
    }
    contents.executablePath = bundlePath + "/Contents/Pelto/" + executable;
    contents.resourceFilePath = bundlePath + "/Contents/Resources/" + executable + ".rsrc";
    addThngResources(contents.resourceFilePath, contents.registrations);
    return contents;
}

}  // namespace registry
