// SPDX-License-Identifier: MIT
#include "Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace bundle {

// "/a/" and "//b" give "/a/b". An empty base adds no slash, so "" and "/b" give the relative "b";
// an empty component leaves a trailing slash, "/a" becoming "/a/".
std::string appendPathComponent(std::string_view base, std::string_view component)
{
    std::string joined(base);
    while (!component.empty() && component.front() == '/')
        component.remove_prefix(1);
    if (joined.empty())
        return std::string(component);
    if (joined.back() != '/')
        joined += '/';
    joined += component;
    return joined;
}

std::string deleteLastPathComponent(std::string_view path)
{
    // Stops at one character so that "/" itself survives; "/a/b/" is cut to "/a/b" here and ends
    // as "/a".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos)
        return {};
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

bool fileExists(const std::string& path)
{
    struct stat info { };
    // stat follows links, so a dangling link counts as nothing there.
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool isRegularFile(const std::string& path)
{
    struct stat info { };
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

static std::string homeFolder()
{
    // An empty HOME is treated like an unset one.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    // getpwuid may return storage that later calls overwrite, so the folder is copied into the
    // returned string at once.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

// With HOME at "/home/me", "~/x" becomes "/home/me/x". A form such as "~name/x" matches neither
// test and comes back unchanged.
std::string expandTilde(std::string_view path)
{
    if (path == "~")
        return homeFolder();
    if (path.size() >= 2 && path[0] == '~' && path[1] == '/')
        return appendPathComponent(homeFolder(), path.substr(2));
    return std::string(path);
}

std::string userCacheFolder()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // Testing the first character also turns away an empty value.
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    return expandTilde("~/Library/Caches");
}

}  // namespace bundle
