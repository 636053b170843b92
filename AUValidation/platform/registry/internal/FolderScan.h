// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: what a components folder holds, and bringing the record of its bundles
// in line with it.

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <string>

#include "RegistryState.h"

namespace registry {

// Bundles directly inside the folder, by name, with their inodes: every folder, and every
// symbolic link whatever it leads to now (what it leads to may become a bundle without the
// folder changing; the bundle's stamps show that).
std::map<std::string, ino_t> listBundles(const std::string& folder);

// The stamp of a components folder; nothing when it is not a folder.
bundle::FileStamp folderStampOf(const std::string& path);

// Brings one folder's bundles up to date: gone ones unregister, new or replaced ones are read,
// and ones that registered nothing are read again (they may have been filled in since).
void rescanFolder(RegistryState& s, FolderState& folder, const bundle::FileStamp& stamp);

// The bundle of a folder, read now if it has not been (it may be watched already); null when it
// is not there.
BundleState* readBundle(RegistryState& s, std::size_t folderIndex, const std::string& name);

}  // namespace registry
