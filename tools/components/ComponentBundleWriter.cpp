// SPDX-License-Identifier: MIT
#include "ComponentBundleWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "BigEndian.h"
#include "PlistFile.h"
#include "ThngRecord.h"

namespace registry {

namespace {

namespace fs = std::filesystem;

constexpr ResType kThngType = thng::kResourceType;
constexpr OSType kStringType = 0x53545220;  // 'STR '
constexpr OSType kIconType = 0x49434E23;  // 'ICN#'
constexpr OSType kCodeType = 0x636F6465;  // 'code'
constexpr std::uint16_t kPlatformType = 0x000A;

// Appends six bytes: the type, then the ID as its 16-bit two's complement pattern, so an ID of -1
// is written as FF FF.
void appendResourceSpec(rsrc::Bytes& out, OSType type, std::int16_t id)
{
    rsrc::appendBig(out, type, 4);
    rsrc::appendBig(out, static_cast<std::uint16_t>(id), 2);
}

// A file that cannot be opened leaves the stream in a failed state, so the write does nothing and
// the result is false.
bool writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

bool writeFile(const fs::path& path, const rsrc::Bytes& bytes)
{
    // Built from iterators rather than a C string, so zero bytes in the data are kept.
    return writeFile(path, std::string(bytes.begin(), bytes.end()));
}

plist::DictionaryRef infoPlist(const BundleSpec& bundle, const std::string& executable)
{
    plist::DictionaryRef info = plist::Dictionary::make();
    info->set("CFBundleExecutable", plist::Value::string(executable));
    info->set("CFBundleIdentifier", plist::Value::string("com.example." + bundle.name));
    info->set("CFBundlePackageType", plist::Value::string("BNDL"));
    plist::ArrayRef components = plist::Array::make();
    for (const AudioComponentSpec& described : bundle.audioComponents) {
        plist::DictionaryRef entry = plist::Dictionary::make();
        entry->set("type", plist::Value::string(described.type));
        entry->set("subtype", plist::Value::string(described.subtype));
        entry->set("manufacturer", plist::Value::string(described.manufacturer));
        entry->set("version", plist::Value::integer(described.version));
        entry->set("name", plist::Value::string(described.name));
        // An empty factory name leaves the key out altogether instead of writing an empty string.
        if (!described.factoryFunction.empty()) {
            entry->set("factoryFunction", plist::Value::string(described.factoryFunction));
        }
        components->append(plist::Value(entry));
    }
    info->set("AudioComponents", plist::Value(components));
    return info;
}

// Stops at the first failed write and leaves what it has made so far; the caller removes it.
bool fillBundle(const fs::path& root, const BundleSpec& bundle)
{
    // The one name goes into the property list, the executable's path and the .rsrc file's name,
    // which must agree for the parts to be found.
    const std::string executable = bundle.executableName.empty() ? bundle.name : bundle.executableName;
    std::error_code error;
    fs::create_directories(root / "Contents" / "Pelto", error);
    fs::create_directories(root / "Contents" / "Resources", error);
    if (error) {
        return false;
    }
    const fs::path infoPath = root / "Contents" / "Info.plist";
    // The test is whether raw content was set, not whether it has any text, so an empty string
    // still replaces the generated list.
    const bool infoWritten = bundle.rawInfoPlist
        ? writeFile(infoPath, *bundle.rawInfoPlist)
        : plist::writeXmlFile(*infoPlist(bundle, executable), infoPath.string());
    const fs::path executablePath = root / "Contents" / "Pelto" / executable;
    if (!infoWritten || !writeFile(executablePath, std::string("#!/bin/sh\nexit 0\n"))) {
        return false;
    }
    ::chmod(executablePath.c_str(), 0755);

    std::vector<rsrc::ResourceSpec> resources;
    for (const ThngSpec& thng : bundle.thngs) {
        resources.push_back({kThngType, thng.id, thngRecordBytes(thng)});
    }
    resources.insert(resources.end(), bundle.otherResources.begin(), bundle.otherResources.end());
    const fs::path resourcePath = root / "Contents" / "Resources" / (executable + ".rsrc");
    if (bundle.rawResourceFile) {
        return writeFile(resourcePath, *bundle.rawResourceFile);
    }
    // A bundle without resources gets no .rsrc file, and that counts as success.
    return resources.empty() || writeFile(resourcePath, rsrc::writeResourceFile(resources));
}

// The pid keeps processes apart and the atomic counter keeps calls and threads within one apart:
// process 412 gets 412-0, then 412-1.
std::string uniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    return std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

// The order and widths of the appends are the format. Five 4-byte fields and four 6-byte resource
// references put the version at offset 44; the version and the 22 bytes after it bring the record
// to 70. The references only name resources: the strings, icon and code exist only if the spec's
// otherResources supplies them.
rsrc::Bytes thngRecordBytes(const ThngSpec& thng)
{
    rsrc::Bytes record;
    rsrc::appendBig(record, thng.type, 4);
    rsrc::appendBig(record, thng.subType, 4);
    rsrc::appendBig(record, thng.manufacturer, 4);
    rsrc::appendBig(record, thng.flags, 4);
    rsrc::appendBig(record, thng.flagsMask, 4);
    appendResourceSpec(record, kCodeType, 0);  // component code
    appendResourceSpec(record, kStringType, thng.id);  // name
    appendResourceSpec(record, kStringType, static_cast<std::int16_t>(thng.id + 1));  // info
    appendResourceSpec(record, kIconType, thng.id);  // icon
    assert(record.size() == thng::kVersionOffset);
    rsrc::appendBig(record, static_cast<std::uint32_t>(thng.version), 4);
    rsrc::appendBig(record, 0, 4);  // register flags
    rsrc::appendBig(record, 0, 2);  // icon family
    rsrc::appendBig(record, 1, 4);  // one platform entry
    rsrc::appendBig(record, thng.flags, 4);
    appendResourceSpec(record, kCodeType, 0);
    rsrc::appendBig(record, kPlatformType, 2);
    assert(record.size() == thng::kRecordSize);
    record.insert(record.end(), thng.extra.begin(), thng.extra.end());
    // Applied last, so it counts the extra bytes too. With no extra, a size of 80 adds ten zeros,
    // 40 cuts the record inside the references and 0 empties it.
    if (thng.size) {
        record.resize(*thng.size, 0);
    }
    return record;
}

bool writeComponentBundle(const std::string& componentsFolder, const BundleSpec& bundle)
{
    // A slash would make the name a path leading to another folder.
    if (bundle.name.empty() || bundle.name.find('/') != std::string::npos) {
        return false;
    }
    const fs::path folder(componentsFolder);
    const fs::path finalPath = folder / (bundle.name + ".component");
    // Built in the same folder so that the rename stays within one file system. The name neither
    // shows in a plain listing nor ends in .component.
    const fs::path building = folder / ("." + bundle.name + ".building-" + uniqueSuffix());
    std::error_code error;
    // The folder must already exist. Without this check fillBundle would create it along with the
    // bundle's own directories.
    if (!fs::is_directory(folder, error) || !fillBundle(building, bundle)) {
        fs::remove_all(building, error);
        return false;
    }
    const fs::path previous = folder / ("." + bundle.name + ".replaced-" + uniqueSuffix());
    const bool hadPrevious = fs::exists(finalPath, error);
    // A directory cannot be renamed over one that has contents, so the old bundle is moved aside
    // first.
    if (hadPrevious) {
        fs::rename(finalPath, previous, error);
    }
    fs::rename(building, finalPath, error);
    // Saved before the cleanup reuses the error variable, so trouble deleting leftovers does not
    // turn a placed bundle into a failure.
    const bool placed = !error;
    fs::remove_all(placed ? previous : building, error);
    return placed;
}

bool removeComponentBundle(const std::string& componentsFolder, const std::string& name)
{
    std::error_code error;
    // On an error remove_all returns the largest unsigned value, which is above zero, so the error
    // has to be checked as well as the count.
    return fs::remove_all(fs::path(componentsFolder) / (name + ".component"), error) > 0 && !error;
}

}  // namespace registry
