// SPDX-License-Identifier: MIT
// Runs the fuzz oracle over every file of a folder, with any compiler: the seeds, and the
// inputs the fuzzer once found, stay checked by the test suite. A failed check ends the process.
//
//   plist_fuzz_seeds FOLDER

#include <cstdio>
#include <filesystem>
#include <vector>

#include "FileBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size);

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        files.push_back(entry.path());
    if (files.empty())
        return 2;
    for (const auto& file : files) {
        const auto bytes = bundle::readFileBytes(file.string());
        if (!bytes) {
            std::fprintf(stderr, "%s: unreadable\n", file.c_str());
            return 2;
        }
        std::printf("%s\n", file.filename().c_str());
        std::fflush(stdout);  // so that a failed check names its file
        LLVMFuzzerTestOneInput(bytes->data(), bytes->size());
    }
    return 0;
}
