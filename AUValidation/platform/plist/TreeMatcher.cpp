// SPDX-License-Identifier: MIT
#include "TreeMatcher.h"

#include <optional>
#include <string>
#include <vector>

#include "ElementValues.h"
#include "ExpansionBudget.h"
#include "ReadResult.h"
#include "SubsetTokenizer.h"
#include "TreeBuilder.h"

namespace plist::detail {

namespace {

// Follows TreeBuilder step by step; where the builder would make a value, this one compares it
// with the value at the same place of the tree, and any difference is a failure.
class TreeMatcher final : public XmlEventSink {
public:
    TreeMatcher(const Dictionary& tree, std::size_t size) : mTree(tree), mBudget(size) { mStack.reserve(16); }

    void start(std::optional<Element> element) override
    {
        if (mFailed || mScalar)
            return fail();
        if (!element || !mBudget.takeNode())
            return fail();
        if (mStack.empty() && *element == Element::Plist && !mTopSeen)
            return mStack.push_back(Frame(*element));
        if (mStack.empty() || mStack.back().element == Element::Plist) {
            if (mTopSeen || *element != Element::Dictionary)
                return fail();
            mTopSeen = true;
            ++mDepth;
            Frame root(Element::Dictionary);
            root.dictionary = &mTree;
            return mStack.push_back(root);
        }
        Frame& parent = mStack.back();
        const bool isKey = *element == Element::Key;
        if (parent.element == Element::Dictionary ? isKey == parent.keyRead : isKey)
            return fail();
        switch (*element) {
        case Element::Plist:
            return fail();
        case Element::Dictionary:
        case Element::Array:
        case Element::Set: {
            if (++mDepth > kMaxNesting)
                return fail();
            const Value* expected = takeExpected(parent);
            if (expected == nullptr)
                return fail();
            Frame frame(*element);
            if (!expectContainer(frame, *expected))
                return fail();
            mStack.push_back(std::move(frame));
            return;
        }
        default:
            mScalar = *element;
            mText.clear();
            mExpectedText = expectedText(parent, *element);
            mTextMatched = 0;
        }
    }

    void end() override
    {
        if (mFailed)
            return;
        if (mScalar) {
            const Element element = *mScalar;
            mScalar.reset();
            Frame& parent = mStack.back();
            if (element == Element::Key || element == Element::String) {
                // Compared piece by piece as the text came.
                if (mExpectedText == nullptr || mTextMatched != mExpectedText->size())
                    return fail();
                if (element == Element::Key)
                    parent.keyRead = true;
                else
                    takeExpected(parent);
                return;
            }
            const Value* expected = takeExpected(parent);
            if (expected == nullptr)
                return fail();
            const auto value = scalarValue(element, mText);
            if (!value || !(*value == *expected))
                fail();
            return;
        }
        Frame frame = std::move(mStack.back());
        mStack.pop_back();
        if (frame.element == Element::Plist)
            return;
        if (frame.element == Element::Dictionary) {
            // A nested dictionary of the uid's form reads as a uid.
            if (frame.keyRead || frame.next != frame.dictionary->size()
                || (mDepth > 1 && uidIn(*frame.dictionary).has_value()) != frame.uid.has_value())
                return fail();
        } else if (frame.next != frame.array->size()) {
            return fail();
        }
        --mDepth;
        if (mStack.empty() || mStack.back().element == Element::Plist)
            mRootMatched = true;
    }

    void text(std::string_view piece) override
    {
        if (mFailed)
            return;
        if (mScalar == Element::Key || mScalar == Element::String) {
            // Not gathered: a string may be as large as the file.
            if (!mBudget.takeBytes(piece.size()) || mExpectedText == nullptr
                || mExpectedText->size() - mTextMatched < piece.size()
                || mExpectedText->compare(mTextMatched, piece.size(), piece) != 0)
                return fail();
            mTextMatched += piece.size();
            return;
        }
        if (!gatherText(piece, mScalar.has_value(), mBudget, mText))
            fail();
    }

    bool failed() const override { return mFailed; }
    bool matched() const { return !mFailed && mRootMatched && mStack.empty(); }

private:
    struct Frame {
        explicit Frame(Element opened) : element(opened) { }
        Element element;
        const Dictionary* dictionary = nullptr;  // a dictionary's expected entries
        const Array* array = nullptr;  // an array's or set's expected items
        std::size_t next = 0;  // how many entries or items have matched
        bool keyRead = false;  // the key of entry `next` matched; its value comes next
        std::optional<Uid> uid;  // the dictionary is the written form of this uid
        DictionaryRef uidForm;  // that form, made to be compared with
    };

    void fail() { mFailed = true; }

    // The value the next item of parent must read as, taking its place; null when there is none.
    static const Value* takeExpected(Frame& parent)
    {
        if (parent.element == Element::Dictionary) {
            if (!parent.keyRead)
                return nullptr;
            parent.keyRead = false;
            return &parent.dictionary->entries()[parent.next++].second;
        }
        if (parent.next >= parent.array->size())
            return nullptr;
        return &parent.array->items()[parent.next++];
    }

    // The text a key or string element must hold at this place, or null when none can match.
    static const std::string* expectedText(const Frame& parent, Element element)
    {
        if (element == Element::Key) {
            const auto& entries = parent.dictionary->entries();
            return parent.next < entries.size() ? &entries[parent.next].first : nullptr;
        }
        if (element != Element::String)
            return nullptr;
        if (parent.element == Element::Dictionary)
            return parent.keyRead ? parent.dictionary->entries()[parent.next].second.asString() : nullptr;
        return parent.next < parent.array->size() ? parent.array->items()[parent.next].asString() : nullptr;
    }

    static bool expectContainer(Frame& frame, const Value& expected)
    {
        static const Dictionary kNoEntries;
        static const Array kNoItems;
        switch (frame.element) {
        case Element::Dictionary:
            if (expected.type() == Type::Uid) {
                // Written as a dictionary holding its number.
                const Uid id = *expected.asUid();
                frame.uid = id;
                frame.uidForm = Dictionary::make();
                frame.uidForm->set("CF$UID",
                    Value::integer128(
                        static_cast<Int128>((static_cast<unsigned __int128>(id.high) << 64) | id.value)));
                frame.dictionary = frame.uidForm.get();
                return true;
            }
            if (expected.type() != Type::Dictionary)
                return false;
            frame.dictionary
                = expected.dictionaryPointer() != nullptr ? expected.dictionaryPointer() : &kNoEntries;
            return true;
        case Element::Array:
            if (expected.type() != Type::Array)
                return false;
            frame.array = expected.arrayPointer() != nullptr ? expected.arrayPointer() : &kNoItems;
            return true;
        case Element::Set:
            if (expected.type() != Type::Set)
                return false;
            frame.array = expected.setPointer() != nullptr ? expected.setPointer() : &kNoItems;
            return true;
        default:
            return false;
        }
    }

    const Dictionary& mTree;
    ExpansionBudget mBudget;
    std::vector<Frame> mStack;
    std::optional<Element> mScalar;
    std::string mText;  // a number's, date's or data's text
    const std::string* mExpectedText = nullptr;  // what the open key or string must hold
    std::size_t mTextMatched = 0;  // how much of it has come
    int mDepth = 0;
    bool mTopSeen = false;
    bool mRootMatched = false;
    bool mFailed = false;
};

}  // namespace

bool readsBackAs(const Data& bytes, const Dictionary& tree)
{
    // What the file reader sees first: a byte-order mark or a binary header go another way.
    if (bytes.empty() || bytes.front() != '<')
        return false;
    TreeMatcher matcher(tree, bytes.size());
    return tokenizeSubset(reinterpret_cast<const char*>(bytes.data()), bytes.size(), matcher)
        == SubsetOutcome::Done
        && matcher.matched();
}

}  // namespace plist::detail
