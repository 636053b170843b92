// SPDX-License-Identifier: MIT
#pragma once
// The one temporary folder of the tests: made fresh under TMPDIR (or /tmp), removed with all it
// holds when the object goes, folders a test made read-only included. Qt-free, so that the tests
// of the layers below the toolkit link no Qt.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    // name becomes a folder inside the scratch folder, so a test can put odd characters in the
    // path it works in.
    explicit ScratchFolder(const std::string& name = "")
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/auv-test-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            mRoot = pattern;
        mPath = mRoot;
        if (!mRoot.empty() && !name.empty()) {
            mPath += "/" + name;
            std::error_code ignored;
            std::filesystem::create_directories(mPath, ignored);
        }
    }
    ~ScratchFolder()
    {
        if (mRoot.empty())
            return;
        namespace fs = std::filesystem;
        std::error_code ignored;
        // A test may leave a folder without write or search permission; its contents go too.
        fs::permissions(mRoot, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto it = fs::recursive_directory_iterator(mRoot, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(mRoot, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool isValid() const { return !mRoot.empty(); }
    const std::string& path() const { return mPath; }
    std::string file(const std::string& relativePath) const { return mPath + "/" + relativePath; }

private:
    std::string mRoot;
    std::string mPath;
};
