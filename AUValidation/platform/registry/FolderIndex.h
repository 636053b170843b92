#pragma once
// Inside the registry: what one components folder registered when it was last read in full,
// kept on disk so that a process which looks up one component (the validation tool, a first
// paint) need not read every bundle. It is trusted only while the folder's own stamp is the
// one recorded: adding, removing, renaming or replacing a bundle changes that stamp.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ComponentDescription.h"

namespace registry {

struct FolderIndex {
    // The folder's stat: device, inode, links, size, modified and changed times (ns).
    using Stamp = std::array<std::int64_t, 6>;
    struct Codes {
        OSType type = 0;
        OSType subType = 0;
        OSType manufacturer = 0;
        std::uint32_t flags = 0;
    };
    struct Bundle {
        std::string name;  // X.component
        std::vector<Codes> registrations;  // in the bundle's order
    };

    std::string folderPath;
    Stamp stamp{};
    std::vector<Bundle> bundles;  // in the folder's order
};

// Where the index of folderPath lives inside indexFolder.
std::string folderIndexPath(const std::string& indexFolder, const std::string& folderPath);

// Nothing when the file is absent, damaged or made for another folder.
std::optional<FolderIndex> readFolderIndex(const std::string& path, const std::string& folderPath);

// Written atomically; indexFolder is made when its parent exists. False when it was not.
bool writeFolderIndex(const std::string& indexFolder, const FolderIndex& index);

}  // namespace registry
