// SPDX-License-Identifier: MIT
#pragma once
// Test fixtures: a temporary folder, a fake tool in a resources folder, a log that collects
// every message the runner sends.

#include <string>
#include <vector>

class TempFolder {
public:
    // inName becomes part of the folder's name, so a test can put odd characters in the path.
    explicit TempFolder(const std::string& inName = "");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return mPath; }
    std::string file(const std::string& inRelativePath) const { return mPath + "/" + inRelativePath; }

private:
    std::string mRoot;
    std::string mPath;
};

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
