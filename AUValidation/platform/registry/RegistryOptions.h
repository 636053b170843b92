// SPDX-License-Identifier: MIT
#pragma once
// The component registry's options: where registrations come from, where their index is kept,
// how often the folders are looked at and how changes inside bundles are seen.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace registry {

// Lookups are answered from an index. The folders are looked at again (one stat each) when a
// lookup comes later than the recheck interval after the last look, so a batch of lookups costs
// a few system calls and a bundle added or removed is seen by the first lookup after it.
inline constexpr std::chrono::microseconds kDefaultRecheckInterval{1000};

struct Options {
    explicit Options(std::vector<std::string> folders = {}, std::string index = {})
        : componentFolders(std::move(folders)), indexFolder(std::move(index))
    { }

    // The folders whose X.component bundles register components, searched in this order.
    std::vector<std::string> componentFolders;

    // Where each folder read in full leaves an index of what it registered (empty: no index),
    // written only once the folder and its bundles have settled. A process whose folders all
    // have an index that matches the folder's stamp and lists the bundles it holds, and whose
    // every listed bundle still has the stamps recorded (its folder, Contents, Info.plist and
    // resource file), answers exact lookups from it, reading only the bundles the index names
    // for the codes asked for: each must register what the index says of it before its
    // component is the answer. Anything else reads every folder: a lookup the index names no
    // bundle for ("not registered" is said only after every bundle has been read), a bundle
    // that says otherwise than its index, a change to a folder or a listed bundle, or a lookup
    // that needs more (a wildcard, a search from a component, a count). An index that is
    // damaged (its bytes carry their own check) or says what a full read could not have written
    // is no index.
    std::string indexFolder;

    // 0: look at every lookup.
    std::chrono::nanoseconds recheckInterval = kDefaultRecheckInterval;

    // A bundle changed in place (its Info.plist or resource file rewritten, its Contents
    // replaced) is seen through the system's file watching, and a mount or unmount at, above or
    // below a components folder (or where a bundle's link leads) reads every bundle again, one
    // elsewhere nothing; a bundle that cannot be watched has its stamps compared at
    // every look instead. Off: every bundle is stamped (for tests of that way).
    bool watchBundles = true;

    // A process answering from the indexes watches every bundle they list from its first look
    // (before it checks their stamps), as it watches a bundle it reads, so a bundle changed
    // after that is read at the next look, with every folder; when a listed bundle cannot be
    // watched, the folders are read in full at the first look instead. Off, for a process that
    // ends after a lookup or two (the validation tool): every look stamps each listed bundle
    // again instead, and the first look reads no bundle.
    bool watchIndexedBundles = true;

    // The platform's: "~/Library/Audio/Plug-Ins/Components" (expanded now), then
    // "/Library/Audio/Plug-Ins/Components", indexed in "ComponentRegistry" of the user's cache
    // folder ($XDG_CACHE_HOME when set, else "~/Library/Caches").
    static Options standard();
    // The validation tool's: the platform's, with the listed bundles stamped, not watched.
    static Options forValidationTool();
};

}  // namespace registry
