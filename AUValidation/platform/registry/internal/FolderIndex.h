// SPDX-License-Identifier: MIT
#pragma once
// Inside the registry: what one components folder registered when it was last read in full,
// kept on disk so that a process which looks up one component (the validation tool, a first
// paint) need not read every bundle. It is a cache that must never change an answer: it is
// trusted only while the folder's stamp and the stamps of every bundle it lists (BundleStamps)
// are the ones recorded, and it is read as outside input: bytes that fail their check (the file
// ends with a check of every byte before it), a name that is not a plain bundle name, bundles
// out of order or listed twice, a bundle's codes listed twice, or more registrations than its
// files could hold make it no index. Even so, what it says of a bundle is believed only once
// that bundle has been read and says the same (see the registry's lookups).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BundleStamps.h"
#include "ComponentDescription.h"

namespace registry {

struct FolderIndex {
    struct Codes {
        OSType type = 0;
        OSType subType = 0;
        OSType manufacturer = 0;
        std::uint32_t flags = 0;
    };
    struct Bundle {
        std::string name;  // X.component
        std::string executable;  // CFBundleExecutable, which names the resource file; may be empty
        BundleStamps stamps;
        std::vector<Codes> registrations;  // in the bundle's order
    };

    std::string folderPath;
    bundle::FileStamp stamp;
    std::vector<Bundle> bundles;  // in the folder's order (by name)
};

// An index as read back: its bytes, each bundle with where its texts lie in them, and each
// registration with its bundle, in the folder's order. Reading makes no string per bundle, so a
// process that asks once pays little more than reading the file and stamping what it lists.
struct ReadFolderIndex {
    struct Text {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };
    struct Listed {
        Text name;
        Text executable;
        BundleStamps stamps;
        std::uint32_t firstRegistration = 0;  // in registrations
        std::uint32_t registrationCount = 0;
    };
    struct Registration {
        FolderIndex::Codes codes;
        std::uint32_t bundle = 0;  // in bundles
    };
    bundle::FileStamp stamp;
    std::vector<std::uint8_t> bytes;
    std::vector<Listed> bundles;  // every bundle, also one that registers nothing
    std::vector<Registration> registrations;

    std::string_view text(Text place) const
    {
        return {reinterpret_cast<const char*>(bytes.data()) + place.offset, place.size};
    }
    std::string nameOf(std::uint32_t bundle) const { return std::string(text(bundles[bundle].name)); }
};

// A registration takes at least this many bytes of a bundle's Info.plist or resource file (a
// binary property list's smallest dictionary of three codes), which bounds what an index may
// claim a bundle registers.
inline constexpr std::int64_t kMinBytesPerRegistration = 8;

// A plain file name ending in ".component": no '/', no NUL, not "." or "..".
bool isPlainBundleName(std::string_view name);

// Where the index of folderPath lives inside indexFolder.
std::string folderIndexPath(const std::string& indexFolder, const std::string& folderPath);

// Nothing when the file is absent, damaged, made for another folder or not one we could have
// written.
std::optional<ReadFolderIndex> readFolderIndex(const std::string& path, const std::string& folderPath);

// Written atomically; indexFolder is made when its parent exists. False when it was not.
bool writeFolderIndex(const std::string& indexFolder, const FolderIndex& index);

}  // namespace registry
