// SPDX-License-Identifier: MIT
#pragma once
// Runs a program as a child process with its own HOME and collects what it wrote to standard
// output and how it ended.

#include <string>
#include <vector>

struct ToolRun {
    int waitStatus = -1;  // as waitpid gives it
    std::string output;

    bool exitedWith(int code) const;
    bool endedBySignal() const;
};

// This process's environment with HOME set to home, and the NUL-ended pointers to such texts
// that execve takes (they point into texts, which must outlive them).
std::vector<std::string> environmentWithHome(const std::string& home);
std::vector<char*> pointersTo(std::vector<std::string>& texts);

ToolRun runTool(
    const std::string& program, const std::vector<std::string>& arguments, const std::string& home);
