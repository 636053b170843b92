// SPDX-License-Identifier: MIT
#pragma once
// One AU entry as the exported list and the headless report both give it: the row's texts as
// the table shows them, its result code and on state, and where its bundle lies now. What each
// adds of its own (a report's failing lines, a run's log) it adds after.

#include "ListExport.h"
#include "PlistValue.h"
#include "RowTexts.h"

ExportedEntry exportedEntryOf(const plist::Dictionary& auEntry, RunEnding ending);
