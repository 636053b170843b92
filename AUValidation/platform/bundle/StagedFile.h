// SPDX-License-Identifier: MIT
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
#include <vector>

#include "Expected.h"
#include "FileBytes.h"
#include "FileStamp.h"
#include "FileWriteError.h"

namespace bundle {

class StagedFile {
public:
    // Writes and syncs the bytes under a temporary name; the folder is never created. A folder
    // that lets files be added but not renamed or removed (append-only, immutable), or a target
    // that cannot be replaced for the same reason, is refused before anything is written.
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
    // Makes the rename durable: syncs the target's folder. A failure means the rename may not
    // survive a power loss.
    [[nodiscard]] std::optional<FileWriteError> syncFolder() const;

    // Keeps the file the commit will replace under a temporary name (a second link to it, or a
    // synced copy where links cannot be made), so that revert can put it back. Without an old
    // file there is nothing to keep, and revert removes the new file. Call before commit; a
    // failure means the old file could not be kept.
    [[nodiscard]] std::optional<FileWriteError> keepOldForRevert();
    // Puts the replaced file back after a successful commit, if it was kept.
    void revert();

    // The staged file's stamp; once committed, the one the target had just after the rename
    // (which moves the change time on).
    const FileStamp& stamp() const { return mStamp; }

private:
    StagedFile() = default;
    std::string mPath;  // as given, for messages
    std::string mTarget;  // the file replaced: the link's end when path is a symlink
    std::string mTemporary;  // empty once committed or removed
    std::string mKept;  // the old file's temporary name, while it is kept
    FileStamp mStamp;
    int mFd = -1;  // the staged file, until committed
    bool mHadOld = false;
    bool mCommitted = false;
};

// The file that writing to path replaces: the end of the link when path is a symbolic link.
std::string fileReplacedAt(const std::string& path);

// A temporary file that a writer left beside a target: a staged new file ("saving") or a kept
// old one ("old"), and whether the process that made it still runs.
struct Leftover {
    enum class Kind { Staged, KeptOld };
    std::string path;
    Kind kind;
    bool writerRuns;
};
std::vector<Leftover> leftoversOf(const std::string& target);
// Removes the temporary files of writers that no longer run (a save cut short by a kill).
void removeLeftovers(const std::string& target);

}  // namespace bundle
