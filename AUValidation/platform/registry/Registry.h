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
// it is set again after them). A process whose folders all have an index that matches the
// folder's stamp answers exact lookups from it without reading bundles (a component's bundle is
// read when more than its description is asked for), until a folder changes or a lookup needs
// more (a wildcard, a search from a component, a count), which reads every folder. Such a
// process watches every bundle the indexes list from its first look, as it watches a bundle it
// reads, so a bundle's file edited in place after that look reads that bundle and every folder
// at the next look; an edit made before it, with the folder itself unchanged, is seen once the
// bundle is read. When a listed bundle cannot be watched, or watching is off, the folders are
// read in full at the first look instead.
void setIndexFolder(std::string folder);

// A process that ends after a lookup or two (the validation tool) has no later look at which an
// edit could show, so it may answer from the indexes without watching what they list: its first
// look then reads no bundle and costs the same in any studio. Default on.
void setIndexedBundlesWatched(bool watch);

// Lookups are answered from an index. The folders are looked at again (one stat each) when a
// lookup comes later than this interval after the last look, so a batch of lookups costs a few
// system calls and a bundle added or removed is seen by the first lookup after the interval.
inline constexpr std::chrono::microseconds kDefaultRecheckInterval{1000};
void setRecheckInterval(std::chrono::nanoseconds interval);  // 0: look at every lookup

// A bundle's Info.plist and resource file edited in place are seen through the system's file
// watching; a bundle that cannot be watched has both files stamped at every look instead.
// Off: every bundle is stamped (for tests of that way). Drops every registration, like
// setComponentFolders.
void setBundleWatching(bool watch);

// The next lookup looks at the folders whatever the interval (for a caller that has just
// changed them itself).
void noticeChangesAtNextLookup();

// The number of components registered now (after looking at the folders if due).
std::size_t registeredComponentCount();

}  // namespace registry
