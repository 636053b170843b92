// SPDX-License-Identifier: MIT
#pragma once
// Small binary property lists built by hand, so that a test can hold exactly the objects it
// needs (libplist's writer cannot make most of them).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PlistValue.h"

namespace plistfixture {

inline void putBigEndian(plist::Data& out, std::uint64_t value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// objects[i] is the encoding of object i, its references one byte wide; object 0 is the top.
inline plist::Data binaryPlist(const std::vector<plist::Data>& objects)
{
    plist::Data out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const std::uint64_t table = out.size();
    for (auto offset : offsets)
        putBigEndian(out, offset, 2);
    out.insert(out.end(), 6, 0);
    out.push_back(2);  // offset width
    out.push_back(1);  // reference width
    putBigEndian(out, objects.size(), 8);
    putBigEndian(out, 0, 8);
    putBigEndian(out, table, 8);
    return out;
}

// A top dictionary {"v": object 2}, then the given objects from 2 on.
inline plist::Data binaryWithValue(std::vector<plist::Data> valueObjects)
{
    std::vector<plist::Data> objects{{0xD1, 1, 2}, {0x51, 'v'}};
    objects.insert(objects.end(), valueObjects.begin(), valueObjects.end());
    return binaryPlist(objects);
}

inline plist::Data bigEndianObject(std::uint8_t marker, std::uint64_t bits, int width)
{
    plist::Data out{marker};
    putBigEndian(out, bits, width);
    return out;
}

inline plist::Data dateObject(double seconds)
{
    std::uint64_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    return bigEndianObject(0x33, bits, 8);
}

inline plist::Data utf16Object(const std::u16string& text)
{
    plist::Data out;
    if (text.size() < 15) {
        out.push_back(static_cast<std::uint8_t>(0x60 | text.size()));
    } else {
        out.push_back(0x6F);
        out.push_back(0x11);
        putBigEndian(out, text.size(), 2);
    }
    for (char16_t unit : text)
        putBigEndian(out, unit, 2);
    return out;
}

}  // namespace plistfixture
