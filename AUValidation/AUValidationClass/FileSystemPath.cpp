// SPDX-License-Identifier: MIT
#include "FileSystemPath.h"

#include <unistd.h>

#include <cstring>

bool fileSystemPathOf(const std::string& inPath, char* outPath, std::size_t inPathSize)
{
    if (inPathSize == 0)
        return false;
    std::size_t used = 0;
    if (inPath.empty() || inPath.front() != '/') {
        if (::getcwd(outPath, inPathSize) == nullptr)
            return false;
        used = std::strlen(outPath);
        // The root folder already ends in a slash.
        if (used > 0 && outPath[used - 1] != '/') {
            if (used + 1 >= inPathSize)
                return false;
            outPath[used++] = '/';
        }
    }
    if (used + inPath.size() >= inPathSize)
        return false;
    std::memcpy(outPath + used, inPath.data(), inPath.size());
    outPath[used + inPath.size()] = '\0';
    return true;
}
