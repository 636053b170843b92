#pragma once
// Configuration of the component registry and what it knows of a component's origin.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ComponentDescription.h"

namespace registry {

// The folders whose X.component bundles register components, searched in this order. When
// never set: "~/Library/Audio/Plug-Ins/Components" (expanded at the first lookup), then
// "/Library/Audio/Plug-Ins/Components". Setting them drops every registration; the folders
// are read again at the next lookup.
void setComponentFolders(std::vector<std::string> folders);
std::vector<std::string> componentFolders();

// Lookups are answered from an index. The folders are looked at again (one stat each) when a
// lookup comes later than this interval after the last look, so a batch of lookups costs a few
// system calls and a bundle added or removed is seen by the first lookup after the interval.
inline constexpr std::chrono::microseconds kDefaultRecheckInterval{1000};
void setRecheckInterval(std::chrono::nanoseconds interval);  // 0: look at every lookup

// The next lookup looks at the folders whatever the interval (for a caller that has just
// changed them itself).
void noticeChangesAtNextLookup();

// An entry of a bundle's Info.plist AudioComponents array, as registered.
struct AudioComponentEntry {
    std::string type;  // four characters each
    std::string subtype;
    std::string manufacturer;
    std::int64_t version = 0;
    std::string name;
    std::string factoryFunction;  // empty when absent
};

struct ComponentOrigin {
    ComponentDescription description;  // as registered (flags mask 0)
    std::string bundlePath;  // .../X.component
    std::string executablePath;  // bundlePath/Contents/Pelto/<CFBundleExecutable>; empty without one
    std::string
        resourceFilePath;  // bundlePath/Contents/Resources/<CFBundleExecutable>.rsrc; empty without one
    std::optional<AudioComponentEntry> audioComponent;  // set when registered from Info.plist
    std::optional<std::int32_t> thngVersion;  // set when registered from a thng resource
};

// Nothing for a null component or one that is no longer registered.
std::optional<ComponentOrigin> originOf(Component component);

// The number of components registered now (after looking at the folders if due).
std::size_t registeredComponentCount();

// The four-character string of a code ("aufx"), and back; false unless exactly four bytes.
std::string fourCharString(OSType code);
bool fourCharCode(const std::string& text, OSType* outCode);

}  // namespace registry
