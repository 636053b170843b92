// SPDX-License-Identifier: MIT
#include "MountTable.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace registry {

namespace {

// The table writes space, tab, newline and backslash in a path as \ and three octal digits.
std::string unescaped(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash with fewer than three characters after it, or with other than octal digits,
        // is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                // Each octal digit carries three bits: \040 gives 0, 4 << 3 and 0, which is 32, a
                // space.
                out.push_back(static_cast<char>(
                    ((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

// The fields of one line, split at spaces.
std::vector<std::string_view> fieldsOf(std::string_view line, std::size_t wanted)
{
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (fields.size() < wanted && at < line.size()) {
        // The last field has no space after it: find then gives npos, which min cuts to the line's
        // end. The views point into the line's text, which must outlive them.
        const std::size_t end = std::min(line.find(' ', at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

}  // namespace

std::vector<Mount> parseMountTable(std::string_view text)
{
    std::vector<Mount> mounts;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        // id, parent id, device, root, mount point, ...
        const std::vector<std::string_view> fields = fieldsOf(text.substr(at, end - at), 5);
        at = end + 1;
        if (fields.size() < 5)
            continue;
        // Escapes are undone only after the split, so a space inside a path does not break the
        // field in two.
        mounts.emplace_back(std::strtol(std::string(fields[0]).c_str(), nullptr, 10), unescaped(fields[4]));
    }
    std::sort(mounts.begin(), mounts.end());
    return mounts;
}

std::vector<std::string> changedMountPoints(const std::vector<Mount>& before, const std::vector<Mount>& after)
{
    std::vector<Mount> changed;
    // Needs both lists sorted, as parseMountTable leaves them. Pairs compare by id and path, so a
    // mount going from /a to /b under one id yields both places.
    std::set_symmetric_difference(
        before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(changed));
    std::vector<std::string> points;
    points.reserve(changed.size());
    for (Mount& mount : changed)
        points.push_back(std::move(mount.second));
    return points;
}

bool touches(std::string_view point, std::string_view path)
{
    // The root alone keeps its slash, for the test that follows.
    if (point.size() > 1 && point.back() == '/')
        point.remove_suffix(1);
    if (point == "/" || point == path)
        return true;
    // The slash check keeps /a/bc from counting as under /a/b.
    const auto under = [](std::string_view inner, std::string_view outer) {
        return inner.size() > outer.size() && inner.substr(0, outer.size()) == outer
            && inner[outer.size()] == '/';
    };
    return under(path, point) || under(point, path);
}

}  // namespace registry
