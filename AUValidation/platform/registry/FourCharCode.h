#pragma once
// Four-character codes ("aufx") as the registry reads and writes them.

#include <string>

#include "ComponentDescription.h"

namespace registry {

// The four-character string of a code ("aufx"), and back; false unless exactly four bytes.
std::string fourCharString(OSType code);
bool fourCharCode(const std::string& text, OSType* outCode);

}  // namespace registry
