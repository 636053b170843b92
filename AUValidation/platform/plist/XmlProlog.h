// SPDX-License-Identifier: MIT
#pragma once
// The lines that open an XML property list as hosts and our writer give it.

#include <string_view>

namespace plist::detail {

inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
inline constexpr std::string_view kPlistDoctype = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
inline constexpr std::string_view kPlistStart = "<plist version=\"1.0\">";

}  // namespace plist::detail
