#pragma once
// A replacement for one file, written in full and synced under a temporary name beside the
// file it replaces, and renamed over it only by commit. Until then the old file is untouched;
// a staged file that is never committed is removed again.
//
// The target may be a symbolic link: the file the link leads to is replaced, and the link
// stays, but only when that file is a regular file. A target that is a folder, FIFO, device or
// a link to one, or a dangling link, is refused.

#include <optional>
#include <string>

#include "Expected.h"
#include "FileBytes.h"
#include "FileWriteError.h"

namespace bundle {

class StagedFile {
public:
    // Writes and syncs the bytes under a temporary name; the folder is never created.
    static Expected<StagedFile, FileWriteError> stage(const std::string& path, const Bytes& bytes);

    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Renames the staged file over the target. Once it succeeded the staged file is the
    // target. The folder is not synced here, so that two commits can follow each other at
    // once (a directory sync takes milliseconds on a real disk): call syncFolder after.
    std::optional<FileWriteError> commit();
    // Makes the rename durable: syncs the target's folder.
    void syncFolder() const;

    // Keeps the file the commit replaced under a temporary name, so that revert can put it
    // back; without one (there was none, or the link failed) revert removes the new file.
    // Call before commit.
    void keepOldForRevert();
    // Puts the replaced file back after a successful commit, if it was kept.
    void revert();

private:
    StagedFile() = default;
    std::string mPath;  // as given, for messages
    std::string mTarget;  // the file replaced: the link's end when path is a symlink
    std::string mTemporary;  // empty once committed or removed
    std::string mKept;  // the old file's temporary name, while it is kept
    bool mHadOld = false;
    bool mCommitted = false;
};

}  // namespace bundle
