// SPDX-License-Identifier: MIT
#pragma once
// Starting a program as a child process and waiting for it, as popen starts its shell: the
// child keeps the caller's signal mask, the signals it ignores and every descriptor not marked
// close-on-exec; handlers it catches are reset, as any exec does.

#include <sys/types.h>

#include <optional>

struct ChildSpawn {
    const char* program = nullptr;  // a path; not looked up on PATH
    const char* const* arguments = nullptr;  // argv, ending with a null pointer
    int standardInput = -1;  // replaces the child's own when not -1
    int standardOutput = -1;  // replaces the child's own when not -1
    bool discardOutput = false;  // standard output to /dev/null
    bool discardErrors = false;  // standard error to /dev/null
    bool ownGroup = false;  // the child leads a new process group (its id is the child's)
    // When not -1: the child runs the program only after reading one byte from it, and ends
    // with status 127 without running anything when it reads the end instead.
    int startGate = -1;
    int startGateSender = -1;  // the gate's other end, closed in the child before it waits
};

// The child's id, or -1 when no process could be made.
pid_t spawnChild(const ChildSpawn& inSpawn);

// Waits until the child has ended and reaps it; its wait status, or nothing when it cannot be
// waited for.
std::optional<int> waitForChild(pid_t inChild);
