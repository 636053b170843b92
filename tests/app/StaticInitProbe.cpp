// SPDX-License-Identifier: MIT
// Prints the processes this program has started by the time main runs, one id a line: a
// program linking the application's library starts none before main.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "Globals.h"

int main()
{
    // Reaching the globals links them in, with whatever they build before main.
    std::memset(logBuffer, 0, 1);
    std::ifstream children("/proc/self/task/" + std::to_string(::getpid()) + "/children");
    std::string child;
    while (children >> child)
        std::cout << child << '\n';
    return 0;
}
