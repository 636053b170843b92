// SPDX-License-Identifier: MIT
#pragma once
// Bytes of unknown encoding as text, without loss: every well-formed UTF-8 sequence is read as
// UTF-8, every other byte as Latin-1 (one character per byte), so no byte becomes U+FFFD.

#include <QString>

#include <string_view>

namespace toolkit {

QString textFromBytes(std::string_view bytes);

}  // namespace toolkit
