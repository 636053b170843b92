// SPDX-License-Identifier: MIT
#pragma once
// The tree of AU entries in the loaded cache: the top-level table and the child arrays, and
// the mapping between entries and the outline view's item handles.

#include "OutlineView.h"
#include "PlistValue.h"

// The cache's AudioUnitTable array, or null (no cache, no table, or not an array).
plist::ArrayRef audioUnitTable();

// The child array of an item: the table for the root, an entry's child entries otherwise.
plist::ArrayRef childArrayOf(toolkit::Item item);
// The same without taking a reference, for the view's questions, which only look.
const plist::Array* childArrayPointerOf(toolkit::Item item);

toolkit::Item itemOf(const plist::Value& element);
plist::Dictionary& entryOfItem(toolkit::Item item);
