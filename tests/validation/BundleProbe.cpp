// SPDX-License-Identifier: MIT
// A program for the tests to copy into a bundle: it builds the runner the way the
// application does and prints what the runner logged and what one validation returned.

#include <cstdio>

#include "CAUValidation.h"

namespace {

void printMessage(const char* inMessage)
{
    std::fputs(inMessage, stdout);
}

}  // namespace

int main()
{
    const CAUValidation runner(&printMessage, false);
    std::printf(
        "\nresult %d\n", static_cast<int>(runner.ValidateAU({0x61756678, 0x64656c79, 0x41637465, 0, 0})));
    return 0;
}
