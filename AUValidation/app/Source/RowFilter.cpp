// SPDX-License-Identifier: MIT
#include "RowFilter.h"

#include "CacheEntry.h"
#include "CacheTable.h"

void RowFilter::apply(const plist::Array* table, const Predicate& matches)
{
    mShown.clear();
    if (table != nullptr)
        collect(*table, nullptr, matches);
}

bool RowFilter::collect(const plist::Array& elements, toolkit::Item parent, const Predicate& matches)
{
    std::vector<toolkit::Item> shown;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const plist::Dictionary& auEntry = entry::asEntry(elements.at(i));
        const toolkit::Item item = &auEntry;
        const plist::Array* children = entry::childrenPointer(auEntry);
        const bool childShown = children != nullptr && collect(*children, item, matches);
        if (childShown || matches(auEntry))
            shown.push_back(item);
    }
    if (shown.empty())
        return false;
    mShown[parent] = std::move(shown);
    return true;
}

const std::vector<toolkit::Item>& RowFilter::shownChildren(toolkit::Item item) const
{
    static const std::vector<toolkit::Item> none;
    const auto found = mShown.find(item);
    return found == mShown.end() ? none : found->second;
}

std::size_t RowFilter::shownCount() const
{
    std::size_t count = 0;
    for (const auto& [parent, shown] : mShown)
        count += shown.size();
    return count;
}
