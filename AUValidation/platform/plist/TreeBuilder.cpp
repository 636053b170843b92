// SPDX-License-Identifier: MIT
#include "TreeBuilder.h"

#include <iterator>

#include "ElementValues.h"
#include "ForbiddenReferences.h"
#include "ReadResult.h"

namespace plist::detail {

namespace {

template <typename T> std::vector<T> exactCopy(std::vector<T>& scratch)
{
    std::vector<T> exact;
    exact.reserve(scratch.size());
    std::move(scratch.begin(), scratch.end(), std::back_inserter(exact));
    scratch.clear();
    return exact;
}

}  // namespace

void TreeBuilder::start(std::optional<Element> element)
{
    if (mFailed || mScalar)
        return fail();  // also an element inside a scalar
    if (!element || !mBudget.takeNode())
        return fail();
    if (mStack.empty() && *element == Element::Plist && !mTopSeen)
        return mStack.push_back(Frame{*element, std::nullopt});
    if (mStack.empty() || mStack.back().element == Element::Plist) {
        if (mTopSeen)
            return fail();  // a second top element
        mTopSeen = true;
        if (*element != Element::Dictionary) {
            mNotADictionary = true;
            return fail();
        }
    } else {
        const Frame& parent = mStack.back();
        const bool isKey = *element == Element::Key;
        // Keys only in dictionaries, keys and values in turn there.
        if (parent.element == Element::Dictionary ? isKey == parent.key.has_value() : isKey)
            return fail();
    }
    switch (*element) {
    case Element::Plist:
        return fail();
    case Element::Dictionary:
    case Element::Array:
    case Element::Set:
        if (++mDepth > kMaxNesting)
            return fail();
        if (mEntries.size() < static_cast<std::size_t>(mDepth)) {
            mEntries.emplace_back();
            mItems.emplace_back();
        }
        mStack.push_back(Frame{*element, std::nullopt});
        return;
    default:
        mScalar = *element;
        mText.clear();
    }
}

void TreeBuilder::end()
{
    if (mFailed)
        return;
    if (mScalar) {
        const Element element = *mScalar;
        mScalar.reset();
        if (element == Element::Key || element == Element::String) {
            auto text = takeText();
            if (!text)
                return fail();
            if (element == Element::String)
                return deliver(Value::string(std::move(*text)));
            mStack.back().key = std::move(text);
            return;
        }
        auto value = scalarValue(element, mText);
        return value ? deliver(std::move(*value)) : fail();
    }
    Frame frame = std::move(mStack.back());
    mStack.pop_back();
    if (frame.element == Element::Plist)
        return;
    auto value = containerValue(frame);
    --mDepth;
    return value ? deliver(std::move(*value)) : fail();
}

bool gatherText(std::string_view piece, bool inScalar, ExpansionBudget& budget, std::string& text)
{
    if (inScalar) {
        if (!budget.takeBytes(piece.size()))
            return false;
        text.append(piece);
        return true;
    }
    for (char c : piece)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

void TreeBuilder::text(std::string_view piece)
{
    if (!mFailed && !gatherText(piece, mScalar.has_value(), mBudget, mText))
        fail();
}

// A copy of exactly the text's size: mText keeps its room for the next scalar, which may come
// in several pieces. A large text is handed over instead of copied (its unused room is never
// touched, so it costs no memory).
std::optional<std::string> TreeBuilder::takeText()
{
    if (mRestoreStandIns && !restoreStandIns(mText))
        return std::nullopt;
    constexpr std::size_t kHandedOverFrom = 64 * 1024;
    if (mText.size() >= kHandedOverFrom) {
        std::string large = std::move(mText);
        mText = std::string();
        return large;
    }
    return std::string(mText);
}

// Into the open container, or as the root.
void TreeBuilder::deliver(Value&& value)
{
    if (mStack.empty() || mStack.back().element == Element::Plist) {
        mRoot = value.asDictionary();
        return;
    }
    Frame& parent = mStack.back();
    const auto depth = static_cast<std::size_t>(mDepth - 1);
    if (parent.element != Element::Dictionary)
        return mItems[depth].push_back(std::move(value));
    mEntries[depth].emplace_back(std::move(*parent.key), std::move(value));
    parent.key.reset();
}

// Called with mDepth still counting the container.
std::optional<Value> TreeBuilder::containerValue(Frame& frame)
{
    const auto depth = static_cast<std::size_t>(mDepth - 1);
    if (frame.element != Element::Dictionary) {
        auto items = Array::fromItems(exactCopy(mItems[depth]));
        return frame.element == Element::Set ? Value::set(items) : Value(items);
    }
    if (frame.key)
        return std::nullopt;  // a key without its value
    // A key given twice would lose one of its values.
    auto dictionary = Dictionary::fromEntries(exactCopy(mEntries[depth]));
    if (dictionary == nullptr)
        return std::nullopt;
    if (mDepth > 1)
        if (auto uid = uidIn(*dictionary))
            return Value::uid(*uid);
    return Value(dictionary);
}

}  // namespace plist::detail
