// SPDX-License-Identifier: MIT
#pragma once
// A second reader for the fuzz oracle: libplist's reading of the same XML bytes. libplist reads
// some values otherwise (see DESIGN: strings cut at a zero character, integers of 64 bits, dates
// of 1933 to 2069, no sets, no uids in XML, line ends kept, a surrogate pair written as two
// references kept as two), so only the values it reads right are compared.

#include <cstddef>
#include <cstdint>

#include "PlistValue.h"

namespace plistfuzz {

// False when libplist reads the XML bytes as a dictionary that holds, where ours holds a value
// libplist reads right, another value. Binary bytes are not given to libplist: it aborts on some
// that our reader takes.
bool libplistAgrees(const plist::Dictionary& ours, const std::uint8_t* xml, std::size_t size);

}  // namespace plistfuzz
