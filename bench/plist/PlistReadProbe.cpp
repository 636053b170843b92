// SPDX-License-Identifier: MIT
// Our reader of a cache file, as start-up uses it, for whole-process figures beside
// bench/startup's libplist_read_probe on the same file:
//   /usr/bin/time -v build/bench/plist/plist_read_probe FILE
// The tree is kept to the end, as start-up keeps it.

#include <cstdio>

#include "PlistFile.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: plist_read_probe FILE\n", stderr);
        return 1;
    }
    static const auto* kept = new plist::ReadResult(plist::readDictionaryFile(argv[1]));
    return kept->has_value() ? 0 : 1;
}
