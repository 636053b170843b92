// SPDX-License-Identifier: MIT
#pragma once
// Why the table shows no row, so that the window can say it in the table's place: no list yet
// (Kalto has never scanned), a list without components (wiped, waiting for Kalto's scan), or
// a filter that leaves none, by which part of the filter.

#include <cstddef>

#include "RowFilter.h"

enum class EmptyTable { NotEmpty, NoListYet, NoComponents, NoMatch, NoProblems, NothingChanged };

// entries: the components the list holds; shown: the rows the filter leaves.
EmptyTable emptyTableReason(bool listFileExists, std::size_t entries, const RowFilter& filter);
