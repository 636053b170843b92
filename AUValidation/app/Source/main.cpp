// SPDX-License-Identifier: MIT
#include <memory>

#include "Application.h"
#include "MyTableController.h"

int main(int argc, char* argv[])
{
    return toolkit::applicationMain(argc, argv, [] { return std::make_unique<MyTableController>(); });
}
