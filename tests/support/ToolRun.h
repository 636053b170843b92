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

ToolRun runTool(
    const std::string& program, const std::vector<std::string>& arguments, const std::string& home);
