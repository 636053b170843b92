// SPDX-License-Identifier: MIT
#include "ToolRun.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

bool ToolRun::exitedWith(int code) const
{
    return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == code;
}

bool ToolRun::endedBySignal() const
{
    return WIFSIGNALED(waitStatus);
}

std::vector<std::string> environmentWithHome(const std::string& home)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // The inherited HOME is dropped, so the child finds exactly one entry for it.
        if (std::strncmp(*entry, "HOME=", 5) != 0)
            environment.emplace_back(*entry);
    }
    environment.push_back("HOME=" + home);
    return environment;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    // execve finds the end of each list by this null pointer.
    pointers.push_back(nullptr);
    return pointers;
}

ToolRun runTool(
    const std::string& program, const std::vector<std::string>& arguments, const std::string& home)
{
    // Everything the child needs is prepared before fork: only async-signal-safe calls after.
    std::vector<std::string> environment = environmentWithHome(home);
    std::vector<char*> envp = pointersTo(environment);
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointersTo(argvStrings);

    ToolRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return run;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return run;
    }
    if (child == 0) {
        // A component crashing on purpose must leave no core file behind.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the parent's exit handlers and buffered
        // output, which fork copied.
        _exit(127);
    }
    // While the parent holds a write end, read never reports end of file and the loop below would
    // hang.
    close(pipeEnds[1]);
    char buffer[4096];
    // Output is drained before waitpid, because a child that fills the pipe would block and never
    // end.
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0)
            run.output.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    while (waitpid(child, &run.waitStatus, 0) < 0 && errno == EINTR) { }
    return run;
}
