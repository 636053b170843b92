// SPDX-License-Identifier: MIT
// The reference for start-up: the bare libplist read of a file (read it, parse it), ended at
// once as the utility's start-up probe is.

#include <plist/plist.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: libplist_read_probe FILE\n", stderr);
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    std::_Exit(root != nullptr ? 0 : 1);
}
