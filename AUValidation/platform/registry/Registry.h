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

// Each folder read in full leaves an index of what it registered in this folder (for the
// folders never set: "~/Library/Caches/ComponentRegistry"; setting the folders drops it unless
// it is set again after them), written only once the folder and its bundles have settled. A
// process whose folders all have an index that matches the folder's stamp, and whose every
// listed bundle still has the stamps recorded (its folder, Contents, Info.plist and resource
// file), answers exact lookups from it without reading bundles (a component's bundle is read
// when more than its description is asked for), until a folder or a listed bundle changes or a
// lookup needs more (a wildcard, a search from a component, a count), which reads every folder.
// Such a process watches every bundle the indexes list from its first look (before it checks
// their stamps), as it watches a bundle it reads, so a bundle changed after that is read at the
// next look, with every folder. When a listed bundle cannot be watched, or watching is off, the
// folders are read in full at the first look instead. An index that is damaged or says what a
// full read could not have written is no index.
void setIndexFolder(std::string folder);

// A process that ends after a lookup or two (the validation tool) may answer from the indexes
// without watching what they list: every look then stamps each listed bundle again instead,
// and its first look reads no bundle. Default on.
void setIndexedBundlesWatched(bool watch);

// Lookups are answered from an index. The folders are looked at again (one stat each) when a
// lookup comes later than this interval after the last look, so a batch of lookups costs a few
// system calls and a bundle added or removed is seen by the first lookup after the interval.
inline constexpr std::chrono::microseconds kDefaultRecheckInterval{1000};
void setRecheckInterval(std::chrono::nanoseconds interval);  // 0: look at every lookup

// A bundle changed in place (its Info.plist or resource file rewritten, its Contents replaced)
// is seen through the system's file watching, and a mount or unmount anywhere reads every
// bundle again; a bundle that cannot be watched has its stamps compared at every look instead.
// Off: every bundle is stamped (for tests of that way). Drops every registration, like
// setComponentFolders.
void setBundleWatching(bool watch);

// The next lookup looks at the folders whatever the interval (for a caller that has just
// changed them itself).
void noticeChangesAtNextLookup();

// The number of components registered now (after looking at the folders if due).
std::size_t registeredComponentCount();

}  // namespace registry
