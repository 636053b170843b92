// SPDX-License-Identifier: MIT
#include "RowFilter.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "CacheEntry.h"
#include "CacheTable.h"
#include "ResultCode.h"
#include "TextCompare.h"

namespace {

// Works out which rows of a nested table stay visible under a text and two switches. apply builds
// a RowMatcher for one pass and collect walks the table depth first, storing under each parent the
// list of its shown children; shownChildren and shownCount only read that map. Items are the
// addresses of the entries, so the map describes the table last passed to apply and needs a new
// apply once entries are replaced or edited.
bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Whether text contains the needle ignoring case. Most names are ASCII: those are searched in
// place, without folding a copy of every text of every row.
class CaseInsensitiveNeedle {
public:
    // The folded form is made even for an ASCII needle, because a text that is not ASCII is
    // searched by folding both.
    explicit CaseInsensitiveNeedle(const std::string& needle)
        : mAscii(isAscii(needle)), mFolded(toolkit::foldTextCase(needle))
    {
        if (mAscii)
            std::transform(needle.begin(), needle.end(), std::back_inserter(mLowerAscii), lowerAscii);
    }

    bool empty() const { return mFolded.empty(); }

    bool foundIn(std::string_view text) const
    {
        if (mAscii && isAscii(text)) {
            const auto at = std::search(text.begin(), text.end(), mLowerAscii.begin(), mLowerAscii.end(),
                [](char a, char b) { return lowerAscii(a) == b; });
            // With an empty text and an empty needle, search returns the end although the needle
            // is contained; the second test covers that.
            return at != text.end() || mLowerAscii.empty();
        }
        return toolkit::foldTextCase(text).find(mFolded) != toolkit::FoldedText::npos;
    }

private:
    bool mAscii;
    toolkit::FoldedText mFolded;
    std::string mLowerAscii;
};

// One pass of the filter over the table. The version and result texts are the row's own
// (RowTexts.h); each depends on a few values only, so whether it holds the needle is worked
// out once per value in a pass, not once per row.
class RowMatcher {
public:
    // ask is held by reference and must outlive the matcher, as it does within apply.
    RowMatcher(const std::string& text, bool problemsOnly, bool changedOnly, const RowFilter::Questions& ask)
        : mNeedle(text), mProblemsOnly(problemsOnly), mChangedOnly(changedOnly), mAsk(ask)
    { }

    // The two switches are tested first and can only reject; the text then accepts on its first
    // hit, cheapest sources first. The functions in mAsk are called unchecked except heldOff, so
    // the others must be set.
    bool matches(const plist::Dictionary& auEntry)
    {
        const std::int32_t code = entry::resultCode(auEntry);
        std::optional<bool> installed;
        // Remembers the answer for this row, so the registry is searched at most once even when
        // both the problem test and the result text need it.
        const auto isInstalled = [&] {
            if (!installed)
                installed = mAsk.installed(auEntry);
            return *installed;
        };
        // A component that is not installed is a problem whatever its code says.
        if (mProblemsOnly && !result::isProblem(code) && !(mAsk.heldOff && mAsk.heldOff(auEntry))
            && isInstalled())
            return false;
        if (mChangedOnly && !mAsk.changed(auEntry))
            return false;
        if (mNeedle.empty())
            return true;
        for (const char* key : {entry::kAUName, entry::kManuName}) {
            const std::string* text = entry::text(auEntry, key);
            if (text != nullptr && mNeedle.foundIn(*text))
                return true;
        }
        if (versionMatches(entry::version(auEntry)))
            return true;
        const RunEnding ending = shownEnding(code, mAsk.ending(auEntry));
        // Both possible texts are tested beforehand. If the needle occurs only in the text for a
        // missing component, the pair is false and true, and only then does installation decide.
        const auto [ifInstalled, ifNotInstalled] = resultMatches(code, ending);
        // The registry is asked only when the answer depends on it.
        if (ifInstalled == ifNotInstalled)
            return ifInstalled;
        return isInstalled() ? ifInstalled : ifNotInstalled;
    }

private:
    bool versionMatches(std::optional<std::int32_t> packed)
    {
        // try_emplace inserts a stand-by false only for a new version; added tells whether it must
        // now be worked out. A missing version is a key of its own.
        const auto [known, added] = mVersions.try_emplace(packed, false);
        if (added)
            known->second = mNeedle.foundIn(versionText(packed));
        return known->second;
    }

    // The key uses the ending after shownEnding, so endings that make no difference to the text
    // share one result.
    std::pair<bool, bool> resultMatches(std::int32_t code, RunEnding ending)
    {
        const auto [known, added] = mResults.try_emplace({code, ending});
        if (added)
            known->second = {mNeedle.foundIn(resultText(code, {true, ending})),
                mNeedle.foundIn(resultText(code, {false, ending}))};
        return known->second;
    }

    CaseInsensitiveNeedle mNeedle;
    bool mProblemsOnly;
    bool mChangedOnly;
    const RowFilter::Questions& mAsk;
    std::map<std::optional<std::int32_t>, bool> mVersions;
    std::map<std::pair<std::int32_t, RunEnding>, std::pair<bool, bool>> mResults;
};

}  // namespace

void RowFilter::apply(const plist::Array* table, const Questions& ask)
{
    mShown.clear();
    if (table == nullptr)
        return;
    RowMatcher matcher(mText, mProblemsOnly, mChangedOnly, ask);
    collect(
        *table, nullptr, [&matcher](const plist::Dictionary& auEntry) { return matcher.matches(auEntry); });
}

// Children are visited before their parent is decided, and a shown child keeps the parent without
// asking matches. If only child B of A matches, the map gets A under null and B under A. A
// matching parent does not bring in its other children.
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
    // Empty lists are not stored, so a missing key means no shown children.
    mShown[parent] = std::move(shown);
    return true;
}

// The reference stays good until the next apply, which clears the map.
const std::vector<toolkit::Item>& RowFilter::shownChildren(toolkit::Item item) const
{
    static const std::vector<toolkit::Item> none;
    const auto found = mShown.find(item);
    return found == mShown.end() ? none : found->second;
}

// Each shown row stands in one parent's list, so adding the sizes counts it once.
std::size_t RowFilter::shownCount() const
{
    std::size_t count = 0;
    for (const auto& [parent, shown] : mShown)
        count += shown.size();
    return count;
}
