#pragma once
// The demo home's component bundles, and the cache entries they stand for: most entries have
// a bundle, a few do not (they show as not installed).

#include <cstdint>
#include <string>
#include <vector>

struct DemoComponent {
    std::string bundleName;  // empty: the cache lists it but no bundle is installed
    std::string type;
    std::string subtype;
    std::string manufacturer;
    std::string name;          // AUName
    std::string manufacturerName;  // ManuName
    std::int32_t version;      // as the Info.plist (or the only thng) declares it
    bool infoPlistEntry;       // registered through the Info.plist AudioComponents array
    bool thngResource;         // has a thng resource in its resource file
    std::int32_t thngVersion;  // the version in the thng resource (differs once on purpose)
};

const std::vector<DemoComponent>& demoComponents();

// Writes the bundles of demoComponents() into the folder (created if needed). False when a
// bundle could not be written.
bool writeDemoComponents(const std::string& componentsFolder);
