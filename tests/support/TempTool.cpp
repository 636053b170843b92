// SPDX-License-Identifier: MIT
#include "TempTool.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TesmoTool.h"

// File helpers for tests, a message list shared by the whole process, and a shell script that
// takes the tool's place. Called with -vers, the script prints the given text and exits with the
// given status; otherwise it prints its own path and each argument on a line of its own, then runs
// the given body.
std::vector<std::string> CollectedLog::messages;

std::string CollectedLog::joined()
{
    std::string all;
    for (const std::string& message : messages)
        all += message;
    return all;
}

void writeFile(const std::string& inPath, const std::string& inBytes, bool inExecutable)
{
    std::filesystem::create_directories(std::filesystem::path(inPath).parent_path());
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when it is run.
    std::ofstream(inPath, std::ios::binary) << inBytes;
    if (inExecutable)
        ::chmod(inPath.c_str(), 0755);
}

std::string readFile(const std::string& inPath)
{
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(inPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool exists(const std::string& inPath)
{
    return std::filesystem::exists(inPath);
}

void writeFakeTool(const std::string& inResourcesFolder, const std::string& inVersionOutput,
    int inVersionExit, const std::string& inBody)
{
    std::string quotedVersion;
    // A quote inside single quotes has to end them, add an escaped quote and start them again:
    // it's becomes it'\''s. The text is printf's format, so % and backslash sequences in it are
    // interpreted.
    for (const char c : inVersionOutput)
        quotedVersion += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const std::string script = "#!/bin/sh\n"
                               "if [ \"$1\" = -vers ]; then\n"
                               "  printf '"
        + quotedVersion
        + "'\n"
          "  exit "
        + std::to_string(inVersionExit)
        + "\n"
          "fi\n"
          "printf '%s\\n' \"$0\" \"$@\"\n"
        + inBody + "\n";
    writeFile(inResourcesFolder + "/" + kTesmoRelativePath, script, true);
}
