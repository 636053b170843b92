// SPDX-License-Identifier: MIT
// Preloaded into a process (LD_PRELOAD) to see and steer the file calls it makes in one folder,
// one step at a time and the same way every run:
//   AUV_SHIM_FOLDER   the folder watched; calls on other paths pass untouched and uncounted
//   AUV_SHIM_LOG      appends one line per step: "N call path [second path]"
//   AUV_SHIM_KILL_AT  the process kills itself (SIGKILL) just before step N
//   AUV_SHIM_FAIL     "call:K:errno[,call:K:errno...]": the K-th such call in the folder fails
//                     with that error instead of being made
//   AUV_SHIM_NO_SYNC  fsync and fdatasync return at once, as on a disk without a cache: a
//                     writer then rewrites its files many times faster
// Steps are the calls that change what is on disk or make it durable: opening for writing,
// link, rename, unlink, fsync and fdatasync.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sys/syscall.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int gStep;
static int gCallCounts[8];
enum { kOpen, kLink, kRename, kUnlink, kFsync, kFdatasync };
static const char* const kNames[] = {"open", "link", "rename", "unlink", "fsync", "fdatasync"};

static int inFolder(const char* path)
{
    const char* folder = getenv("AUV_SHIM_FOLDER");
    if (folder == NULL || path == NULL)
        return 0;
    const size_t length = strlen(folder);
    return strncmp(path, folder, length) == 0 && (path[length] == '/' || path[length] == '\0');
}

static const char* pathOfFd(int fd, char* buffer, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t got = readlink(link, buffer, size - 1);
    if (got < 0)
        return NULL;
    buffer[got] = '\0';
    return buffer;
}

// Counts and logs one step; 0 to go ahead, or an errno with which the call fails instead.
static int step(int call, const char* path, const char* second)
{
    if (!inFolder(path) && !inFolder(second))
        return 0;
    ++gStep;
    const int nth = ++gCallCounts[call];
    const char* log = getenv("AUV_SHIM_LOG");
    if (log != NULL) {
        char line[8192];
        const int length = snprintf(line, sizeof line, "%d %s %s%s%s\n", gStep, kNames[call], path,
            second != NULL ? " " : "", second != NULL ? second : "");
        const int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (write(fd, line, (size_t)length) < 0) { }
            close(fd);
        }
    }
    const char* killAt = getenv("AUV_SHIM_KILL_AT");
    if (killAt != NULL && atoi(killAt) == gStep)
        raise(SIGKILL);
    const char* fail = getenv("AUV_SHIM_FAIL");
    const size_t nameLength = strlen(kNames[call]);
    for (; fail != NULL && *fail != '\0'; fail = strchr(fail, ',') != NULL ? strchr(fail, ',') + 1 : NULL) {
        if (strncmp(fail, kNames[call], nameLength) != 0 || fail[nameLength] != ':')
            continue;
        char* rest = NULL;
        const long k = strtol(fail + nameLength + 1, &rest, 10);
        if (k == nth && rest != NULL && *rest == ':')
            return atoi(rest + 1);
    }
    return 0;
}

typedef int (*OpenCall)(const char*, int, ...);
typedef int (*FortifiedOpenCall)(const char*, int);
typedef int (*TwoPathCall)(const char*, const char*);
typedef int (*PathCall)(const char*);
typedef int (*FdCall)(int);

#define REAL(name, type) static type real_##name; if (real_##name == NULL) real_##name = (type)dlsym(RTLD_NEXT, #name)
#define FAIL_WITH(error) do { errno = (error); return -1; } while (0)

static int opensForWriting(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0;
}

static int openStep(const char* path, int flags)
{
    return opensForWriting(flags) ? step(kOpen, path, NULL) : 0;
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (mode_t)va_arg(arguments, int);
    va_end(arguments);
    REAL(open, OpenCall);
    const int error = openStep(path, flags);
    if (error != 0)
        FAIL_WITH(error);
    return real_open(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (mode_t)va_arg(arguments, int);
    va_end(arguments);
    REAL(open64, OpenCall);
    const int error = openStep(path, flags);
    if (error != 0)
        FAIL_WITH(error);
    return real_open64(path, flags, mode);
}

int __open_2(const char* path, int flags)
{
    REAL(__open_2, FortifiedOpenCall);
    const int error = openStep(path, flags);
    if (error != 0)
        FAIL_WITH(error);
    return real___open_2(path, flags);
}

int __open64_2(const char* path, int flags)
{
    REAL(__open64_2, FortifiedOpenCall);
    const int error = openStep(path, flags);
    if (error != 0)
        FAIL_WITH(error);
    return real___open64_2(path, flags);
}

int rename(const char* from, const char* to)
{
    REAL(rename, TwoPathCall);
    const int error = step(kRename, from, to);
    if (error != 0)
        FAIL_WITH(error);
    return real_rename(from, to);
}

int link(const char* from, const char* to)
{
    REAL(link, TwoPathCall);
    const int error = step(kLink, from, to);
    if (error != 0)
        FAIL_WITH(error);
    return real_link(from, to);
}

int unlink(const char* path)
{
    REAL(unlink, PathCall);
    const int error = step(kUnlink, path, NULL);
    if (error != 0)
        FAIL_WITH(error);
    return real_unlink(path);
}

static int syncStep(int call, int fd)
{
    char buffer[4096];
    return step(call, pathOfFd(fd, buffer, sizeof buffer), NULL);
}

int fsync(int fd)
{
    REAL(fsync, FdCall);
    const int error = syncStep(kFsync, fd);
    if (error != 0)
        FAIL_WITH(error);
    if (getenv("AUV_SHIM_NO_SYNC") != NULL)
        return 0;
    return real_fsync(fd);
}

int fdatasync(int fd)
{
    REAL(fdatasync, FdCall);
    const int error = syncStep(kFdatasync, fd);
    if (error != 0)
        FAIL_WITH(error);
    if (getenv("AUV_SHIM_NO_SYNC") != NULL)
        return 0;
    return real_fdatasync(fd);
}
