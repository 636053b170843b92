// SPDX-License-Identifier: MIT
#include "EmptyTable.h"

EmptyTable emptyTableReason(bool listFileExists, std::size_t entries, const RowFilter& filter)
{
    if (entries == 0)
        return listFileExists ? EmptyTable::NoComponents : EmptyTable::NoListYet;
    if (!filter.isActive() || filter.shownCount() > 0)
        return EmptyTable::NotEmpty;
    // One part of the filter alone says what it looked for; several together only that
    // nothing matches them all.
    if (filter.text().empty() && filter.problemsOnly() && !filter.changedOnly())
        return EmptyTable::NoProblems;
    if (filter.text().empty() && filter.changedOnly() && !filter.problemsOnly())
        return EmptyTable::NothingChanged;
    return EmptyTable::NoMatch;
}
