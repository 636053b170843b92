// SPDX-License-Identifier: MIT
#pragma once
// The utility's own files (the choices it recorded, the cleared lists it kept, each component's
// history, its preferences), all kept one way in a folder of the utility's: each written whole
// under a temporary name, synced and renamed into place (a symbolic link at a file's own path
// is replaced, never written through), read through the bounded reader, and moved aside when
// it is damaged, so that the next write does not lose it. None of them is ever needed for the
// host's files to stay whole.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FileBytes.h"
#include "FileWriteError.h"
#include "PlistValue.h"

class OwnFileStore {
public:
    explicit OwnFileStore(std::string folder) : mFolder(std::move(folder)) { }
    // ~/Library/Application Support/AUValidation for the current user.
    static OwnFileStore applicationSupport();

    const std::string& folder() const { return mFolder; }
    // name may lead through sub-folders of the store ("Choices/1.plist").
    std::string pathOf(std::string_view name) const;

    // Replaces the file with bytes, making the folders on the way when needed. Nothing when the
    // new file is in place and its folder synced.
    std::optional<bundle::FileWriteError> write(std::string_view name, const bundle::Bytes& bytes) const;
    // A new file at name holding what the file at path holds now: a second link to it where the
    // file system allows one, a synced copy (of at most maxSize bytes) where not.
    std::optional<bundle::FileWriteError> keepCopyOf(
        const std::string& path, std::string_view name, std::uint64_t maxSize) const;

    bundle::FileRead read(std::string_view name, std::uint64_t maxSize) const;

    struct DictionaryRead {
        plist::DictionaryRef dictionary;  // none when absent or damaged
        bool damaged = false;  // it was there but unreadable, or not laid out as wellFormed wants
        std::optional<std::string> movedTo;  // where the damaged file now is
    };
    // The dictionary in the file. A damaged file is moved aside and said once on stderr.
    DictionaryRead readDictionary(std::string_view name, std::uint64_t maxSize,
        const std::function<bool(const plist::Dictionary&)>& wellFormed = nullptr) const;

    // Moves the file aside as "<name>.damaged", or "<name>.damaged-2" and on where that name is
    // taken (by a file or a folder); the new path, or none when it could not be moved.
    std::optional<std::string> moveAside(std::string_view name) const;

    // The names of the files in a sub-folder, sorted; none when it does not exist. Hidden files
    // (temporary ones) are left out.
    std::vector<std::string> filesIn(std::string_view subfolder) const;
    void remove(std::string_view name) const;

private:
    std::string mFolder;
};
