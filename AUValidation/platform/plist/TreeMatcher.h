// SPDX-License-Identifier: MIT
#pragma once
// Whether bytes read back as a given tree, found without building a second one: the events of
// the bytes are compared with the tree as they arrive, by the rules the tree builder reads them
// with (TreeBuilder.h).

#include "PlistValue.h"

namespace plist::detail {

// True only when parseDictionary(bytes) gives a dictionary equal to tree, with its keys in the
// same order. False also where that could not be told this way (a document our tokeniser leaves
// to expat): the caller then reads the bytes back in full.
bool readsBackAs(const Data& bytes, const Dictionary& tree);

}  // namespace plist::detail
