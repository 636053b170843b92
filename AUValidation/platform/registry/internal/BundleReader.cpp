// SPDX-License-Identifier: MIT
#include "BundleReader.h"

#include <array>
#include <unordered_set>

#include "BigEndian.h"
#include "Bundle.h"
#include "CodeTable.h"
#include "FourCharCode.h"
#include "PlistFile.h"
#include "ResourceFiles.h"
#include "ThngRecord.h"

namespace registry {

namespace {

// Registrations in order, one per type/subtype/manufacturer: the first one kept. The codes
// seen are hashed so that a bundle declaring tens of thousands of components reads in linear
// time.
class RegistrationList {
public:
    // Starts from the registrations already in into.
    explicit RegistrationList(std::vector<Registration>& into) : mInto(into)
    {
        // Seeding from what is already there lets a second list over the same vector go on where
        // the first stopped. That is how an Info.plist entry wins over a thng resource with the
        // same codes.
        for (const Registration& known : into) {
            const ComponentDescription& d = known.description;
            mKnown.insert({d.componentType, d.componentSubType, d.componentManufacturer});
        }
    }
    void addUnlessKnown(Registration registration)
    {
        const ComponentDescription& d = registration.description;
        // The key copies the codes out before the registration is moved from, as d refers into it.
        const CodeKey key{d.componentType, d.componentSubType, d.componentManufacturer};
        if (mKnown.insert(key).second) {
            mInto.push_back(std::move(registration));
        }
    }

private:
    using CodeKey = std::array<OSType, 3>;
    // Equal hashes do no harm, since the set still compares all three codes.
    struct CodeHash {
        std::size_t operator()(const CodeKey& key) const { return codesHash(key[0], key[1], key[2]); }
    };
    // Held by reference, so the vector must outlive the list.
    std::vector<Registration>& mInto;
    std::unordered_set<CodeKey, CodeHash> mKnown;
};

// A missing key and a value that is not a string are treated alike: both give the fallback.
std::string stringOr(const plist::Dictionary& dictionary, std::string_view key, const char* fallback)
{
    const plist::Value* value = dictionary.find(key);
    const std::string* text = value == nullptr ? nullptr : value->asString();
    return text == nullptr ? std::string(fallback) : *text;
}

// One code that cannot be converted drops the whole entry. The other fields are optional and fall
// back to an empty string or 0.
std::optional<Registration> registrationFromEntry(const plist::Dictionary& entry)
{
    AudioComponentEntry component;
    component.type = stringOr(entry, "type", "");
    component.subtype = stringOr(entry, "subtype", "");
    component.manufacturer = stringOr(entry, "manufacturer", "");
    component.name = stringOr(entry, "name", "");
    component.factoryFunction = stringOr(entry, "factoryFunction", "");
    if (const plist::Value* version = entry.find("version"); version != nullptr) {
        // A version that is present but not an integer counts as 0 and does not reject the entry.
        component.version = version->asInteger().value_or(0);
    }
    const std::optional<OSType> type = fourCharCode(component.type);
    const std::optional<OSType> subType = fourCharCode(component.subtype);
    const std::optional<OSType> manufacturer = fourCharCode(component.manufacturer);
    if (!type || !subType || !manufacturer) {
        return std::nullopt;
    }
    Registration registration;
    registration.description.componentType = *type;
    registration.description.componentSubType = *subType;
    registration.description.componentManufacturer = *manufacturer;
    // Moved last, after the codes were taken from its strings. A registration with audioComponent
    // set comes from the Info.plist; thngVersion stays empty here.
    registration.audioComponent = std::move(component);
    return registration;
}

void addInfoPlistEntries(const plist::Dictionary& info, RegistrationList& into)
{
    const plist::Value* list = info.find("AudioComponents");
    const plist::ArrayRef entries = list == nullptr ? nullptr : list->asArray();
    if (entries == nullptr) {
        return;
    }
    for (const plist::Value& item : entries->items()) {
        const plist::DictionaryRef entry = item.asDictionary();
        // Only the odd item is skipped; the entries after it are still read.
        if (entry == nullptr) {
            continue;
        }
        if (std::optional<Registration> registration = registrationFromEntry(*entry)) {
            into.addUnlessKnown(std::move(*registration));
        }
    }
}

void addThngResources(const std::string& resourceFilePath, RegistrationList& into)
{
    const rsrc::ResourceFile::Parsed parsed = rsrc::readResourceFileAt(resourceFilePath);
    // Tests file and not status, because an absent resource file comes back as noErr without one.
    if (!parsed.file) {
        return;
    }
    const std::int16_t count = parsed.file->count(thng::kResourceType);
    // The index is an int on purpose: with a count of 32767, a 16-bit index could not go past the
    // count to end the loop.
    for (int index = 1; index <= count; ++index) {
        const rsrc::ResourceFile::Loaded loaded
            = parsed.file->load(thng::kResourceType, static_cast<std::int16_t>(index));
        // A damaged or short resource is passed over and the next index is tried. Below 20 bytes
        // the description cannot be read.
        if (loaded.status != noErr || loaded.data.size() < thng::kDescriptionSize) {
            continue;
        }
        const std::uint8_t* record = loaded.data.data();
        Registration registration;
        registration.description = thng::descriptionOf(record);
        // A record of 20 to 69 bytes is registered without a version. One of 48 bytes would reach
        // past the version field at 44, yet it still gets none, because the full 70 are asked for.
        if (loaded.data.size() >= thng::kRecordSize) {
            registration.thngVersion = thng::versionOf(record);
        }
        into.addUnlessKnown(std::move(registration));
    }
}

}  // namespace

// The result is filled step by step, so each early return hands back what is known so far: first
// the bundle path alone, then the registrations, then the executable's paths.
BundleContents readBundleInfoPlist(const std::string& bundlePath)
{
    BundleContents contents;
    contents.bundlePath = bundlePath;
    const plist::ReadResult info
        = plist::readDictionaryFile(bundlePath + "/Contents/Info.plist", bundle::kMaxInfoPlistSize);
    if (!info) {
        return contents;
    }
    RegistrationList registrations(contents.registrations);
    addInfoPlistEntries(**info, registrations);
    const std::string executable = stringOr(**info, "CFBundleExecutable", "");
    // The name becomes part of two paths, and a slash, as in "../Other", would lead out of their
    // folders. Such a bundle keeps its Info.plist registrations but gets no paths, and so no
    // resource file is read.
    if (executable.empty() || executable.find('/') != std::string::npos) {
        return contents;
    }
    contents.executable = executable;
    contents.executablePath = bundlePath + "/Contents/Pelto/" + executable;
    // The same path is built by resourceFilePathOf in BundleStamps.cpp; the two must change
    // together, or the stamped file is not the one read.
    contents.resourceFilePath = bundlePath + "/Contents/Resources/" + executable + ".rsrc";
    return contents;
}

// Expects contents from readBundleInfoPlist. The new list starts from the registrations already
// there, so resources add only codes that the Info.plist did not declare.
void addBundleResourceFile(BundleContents& contents)
{
    if (contents.resourceFilePath.empty())
        return;
    RegistrationList registrations(contents.registrations);
    addThngResources(contents.resourceFilePath, registrations);
}

BundleContents readComponentBundle(const std::string& bundlePath)
{
    BundleContents contents = readBundleInfoPlist(bundlePath);
    addBundleResourceFile(contents);
    return contents;
}

}  // namespace registry
