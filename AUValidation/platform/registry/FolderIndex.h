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

// An index as read back: its bytes, and each registration with where its bundle's name lies in
// them, in the folder's order. Reading makes no object per bundle, so a process that asks once
// pays little more than reading the file.
struct ReadFolderIndex {
    struct Registration {
        FolderIndex::Codes codes;
        std::uint32_t nameOffset = 0;
        std::uint32_t nameSize = 0;
    };
    struct NamePlace {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };
    FolderIndex::Stamp stamp{};
    std::vector<std::uint8_t> bytes;
    std::vector<Registration> registrations;
    std::vector<NamePlace> bundleNames;  // every bundle, also one that registers nothing

    std::string nameAt(std::uint32_t offset, std::uint32_t size) const
    {
        return std::string(reinterpret_cast<const char*>(bytes.data()) + offset, size);
    }
    std::string bundleName(const Registration& registration) const
    {
        return nameAt(registration.nameOffset, registration.nameSize);
    }
};

// Where the index of folderPath lives inside indexFolder.
std::string folderIndexPath(const std::string& indexFolder, const std::string& folderPath);

// Nothing when the file is absent, damaged or made for another folder.
std::optional<ReadFolderIndex> readFolderIndex(const std::string& path, const std::string& folderPath);

// Written atomically; indexFolder is made when its parent exists. False when it was not.
bool writeFolderIndex(const std::string& indexFolder, const FolderIndex& index);

}  // namespace registry
