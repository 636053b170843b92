// SPDX-License-Identifier: MIT
#pragma once
// A temporary home folder for one test: HOME points at it while the object lives, the host's
// cache folder exists in it, and the component registry reads its Components folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "CacheStore.h"
#include "ComponentBundleWriter.h"
#include "FileBytes.h"
#include "FourCharCode.h"
#include "PlistFile.h"
#include "Registry.h"
#include "ScratchFolder.h"

class TestHome {
public:
    TestHome()
    {
        if (const char* old = std::getenv("HOME"))
            mOldHome = old;
        ::setenv("HOME", path().c_str(), 1);
        std::filesystem::create_directories(mDir.file("Library/Caches/Kalto"));
        std::filesystem::create_directories(componentsFolder());
        registry::configure(registry::Options({componentsFolder()}));
        registry::noticeChangesAtNextLookup();
    }
    ~TestHome() { ::setenv("HOME", mOldHome.c_str(), 1); }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    std::string path() const { return mDir.path(); }
    std::string componentsFolder() const { return path() + "/Library/Audio/Plug-Ins/Components"; }
    std::string cachePath() const { return cache::cacheFilePath(); }
    std::string checksumPath() const { return cache::checksumFilePath(); }

    void writeCache(const plist::Dictionary& cacheDictionary) const
    {
        plist::writeXmlFile(cacheDictionary, cachePath());
    }
    // The checksum the host would write for the cache file as it stands.
    void writeMatchingChecksum() const
    {
        // The digest is dereferenced directly, so the cache file has to be written first. A later
        // writeCache leaves this checksum describing the earlier bytes.
        const auto digest = cache::cacheDigest(cachePath());
        bundle::writeFileBytesAtomically(checksumPath(), plist::Data(digest->begin(), digest->end()));
    }
    // Takes any bytes, so a test can store a checksum that is too short or doesn't match the
    // cache.
    void writeChecksumBytes(const plist::Data& bytes) const
    {
        bundle::writeFileBytesAtomically(checksumPath(), bytes);
    }

    plist::DictionaryRef cacheOnDisk() const
    {
        return plist::readDictionaryFile(cachePath()).value_or(nullptr);
    }
    bool cacheFileExists() const { return std::filesystem::exists(cachePath()); }
    std::optional<plist::Data> checksumOnDisk() const { return bundle::readFileBytes(checksumPath()); }

    // Registers a component with the given codes and version through an Info.plist entry.
    void installComponent(const std::string& bundleName, const std::string& type, const std::string& subtype,
        const std::string& manufacturer, std::int64_t version = 0x010203) const
    {
        registry::BundleSpec bundle;
        bundle.name = bundleName;
        registry::AudioComponentSpec component;
        component.type = type;
        component.subtype = subtype;
        component.manufacturer = manufacturer;
        component.version = version;
        component.name = manufacturer + ": " + bundleName;
        bundle.audioComponents.push_back(component);
        registry::writeComponentBundle(componentsFolder(), bundle);
        registry::noticeChangesAtNextLookup();
    }
    // Registers a component through a thng resource that declares the version.
    void installComponentWithResource(const std::string& bundleName, const std::string& type,
        const std::string& subtype, const std::string& manufacturer, std::int32_t version) const
    {
        registry::BundleSpec bundle;
        bundle.name = bundleName;
        registry::ThngSpec thng;
        thng.type = registry::fourCharCode(type).value();
        thng.subType = registry::fourCharCode(subtype).value();
        thng.manufacturer = registry::fourCharCode(manufacturer).value();
        thng.version = version;
        bundle.thngs.push_back(thng);
        registry::writeComponentBundle(componentsFolder(), bundle);
        registry::noticeChangesAtNextLookup();
    }
    // The utility's own preferences file, written as given (any bytes, for damaged files too).
    std::string preferencesPath() const
    {
        return path() + "/Library/Preferences/com.orvex.AUValidation.plist";
    }
    void writePreferences(const std::string& bytes) const
    {
        std::filesystem::create_directories(mDir.file("Library/Preferences"));
        std::ofstream(preferencesPath(), std::ios::binary | std::ios::trunc) << bytes;
    }
    void writePreferences(const std::map<std::string, std::int64_t>& integers) const
    {
        std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [key, value] : integers)
            bytes += "\t<key>" + key + "</key>\n\t<integer>" + std::to_string(value) + "</integer>\n";
        writePreferences(bytes + "</dict>\n</plist>\n");
    }
    std::optional<std::string> preferencesOnDisk() const
    {
        std::ifstream file(preferencesPath(), std::ios::binary);
        if (!file)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    void removeComponent(const std::string& bundleName) const
    {
        registry::removeComponentBundle(componentsFolder(), bundleName);
        registry::noticeChangesAtNextLookup();
    }

private:
    ScratchFolder mDir;
    std::string mOldHome;
};
