// SPDX-License-Identifier: MIT
#pragma once
// Which rows the table shows while the user filters it. Only a view: the entries stay in the
// cache as they are, and every action still acts on all of them. Inactive (no text, no
// "problems only", no "changed"), the table shows the cache's arrays themselves.
//
// A row matches the text when one of the texts it shows (RowTexts.h: name, maker, version,
// result) holds it, ignoring case; "problems only" keeps the rows whose result is a failure or
// a crash, and those whose component is not installed.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Object.h"
#include "PlistValue.h"
#include "RowTexts.h"

class RowFilter {
public:
    // What the filter asks of a row beyond its keys. Installed is asked only of the rows whose
    // answer depends on it, as it searches the registry.
    struct Questions {
        std::function<bool(const plist::Dictionary&)> installed;
        std::function<RunEnding(const plist::Dictionary&)> ending;
        // The bundle declares another version than the host recorded.
        std::function<bool(const plist::Dictionary&)> changed;
        // Switched off for a problem (the history says so): shown with the problems.
        std::function<bool(const plist::Dictionary&)> heldOff;
    };

    void setText(std::string text) { mText = std::move(text); }
    const std::string& text() const { return mText; }
    void setProblemsOnly(bool problemsOnly) { mProblemsOnly = problemsOnly; }
    bool problemsOnly() const { return mProblemsOnly; }
    // Only the components whose bundle declares another version than the host recorded.
    void setChangedOnly(bool changedOnly) { mChangedOnly = changedOnly; }
    bool changedOnly() const { return mChangedOnly; }
    bool isActive() const { return !mText.empty() || mProblemsOnly || mChangedOnly; }

    // Shows the entries that match and every entry that has a shown entry below it.
    void apply(const plist::Array* table, const Questions& ask);
    // The shown children of a shown item (null: the top level), in the cache's order.
    const std::vector<toolkit::Item>& shownChildren(toolkit::Item item) const;
    // How many rows are shown at every level together.
    std::size_t shownCount() const;

private:
    using Predicate = std::function<bool(const plist::Dictionary&)>;
    bool collect(const plist::Array& elements, toolkit::Item parent, const Predicate& matches);

    std::string mText;
    bool mProblemsOnly = false;
    bool mChangedOnly = false;
    std::unordered_map<toolkit::Item, std::vector<toolkit::Item>> mShown;
};
