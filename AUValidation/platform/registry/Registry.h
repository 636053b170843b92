#pragma once
// Configuration of the component registry.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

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

// The number of components registered now (after looking at the folders if due).
std::size_t registeredComponentCount();

}  // namespace registry
