// SPDX-License-Identifier: MIT
#include "ProcessRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace bench {

ProcessEnd runToEnd(const std::vector<std::string>& argv, const std::string& home,
    const std::vector<std::string>& added, const std::vector<std::string>& leftOut)
{
    // Compares whole names, the text before the first '='. HOME is dropped in every case, so the
    // one added below is the only one inherited or set here.
    const auto omitted = [&leftOut](const std::string& variable) {
        const std::string name = variable.substr(0, variable.find('='));
        return name == "HOME" || std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end();
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!omitted(*entry))
            environment.emplace_back(*entry);
    environment.push_back("HOME=" + home);
    // These are not checked against the inherited variables: one that is to be replaced must also
    // be in leftOut, or the child gets both.
    environment.insert(environment.end(), added.begin(), added.end());
    // These hold pointers into argv and environment, so environment must be complete before they
    // are taken; a later push_back could move its strings.
    std::vector<char*> args, env;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ProcessEnd end;
    pid_t child = 0;
    // posix_spawnp returns an error number, 0 for success, and looks the program up in PATH when
    // its name has no slash.
    if (posix_spawnp(&child, args[0], &actions, nullptr, args.data(), env.data()) == 0) {
        int status = 0;
        rusage usage{};
        // A child ended by a signal is still reaped here, but end keeps its defaults.
        if (::wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
            end.exitStatus = WEXITSTATUS(status);
            end.peakKiB = usage.ru_maxrss;
            // Microseconds are summed before scaling: 1.7 s user and 0.6 s system give 1 + 1300000
            // / 1e6 = 2.3.
            end.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return end;
}

}  // namespace bench
