// SPDX-License-Identifier: MIT
#pragma once
// Test fixtures: a fake tool in a resources folder, a log that collects every message the
// runner sends, and the scratch folder they are written in.

#include <string>
#include <vector>

#include "ScratchFolder.h"

void writeFile(const std::string& inPath, const std::string& inBytes, bool inExecutable = false);
std::string readFile(const std::string& inPath);
bool exists(const std::string& inPath);

// Writes a shell script as Tesmo.app/Contents/Pelto/tesmo under inResourcesFolder. Asked for
// -vers it prints inVersionOutput (printf format) and exits with inVersionExit; otherwise it
// prints its own path and arguments one per line, then runs inBody.
void writeFakeTool(const std::string& inResourcesFolder, const std::string& inVersionOutput,
    int inVersionExit = 0, const std::string& inBody = "exit 0");

// The messages the runner logged through collectLog, in order.
struct CollectedLog {
    static std::vector<std::string> messages;
    static void collect(const char* inMessage) { messages.emplace_back(inMessage); }
    static std::string joined();
};
