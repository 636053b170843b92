// SPDX-License-Identifier: MIT
// The floor a start-up's parse stands on: expat tokenising the file alone, read straight into
// expat's own buffer, with no handlers and no tree; ended at once as the start-up probe is.

#include <expat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: expat_read_probe FILE\n", stderr);
        return 1;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    XML_Parser parser = XML_ParserCreate(nullptr);
    constexpr int kChunk = 1 << 20;
    for (;;) {
        void* buffer = XML_GetBuffer(parser, kChunk);
        const ssize_t n = buffer != nullptr ? ::read(fd, buffer, kChunk) : -1;
        if (n < 0
            || XML_ParseBuffer(parser, static_cast<int>(n), n == 0 ? XML_TRUE : XML_FALSE) != XML_STATUS_OK)
            std::_Exit(1);
        if (n == 0)
            break;
    }
    std::_Exit(0);
}
