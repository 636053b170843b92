// SPDX-License-Identifier: MIT
#pragma once
// Builds the tree from a property list's events as they arrive: keys and values in turn,
// nesting and size bounded, every container made once at its exact size.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ExpansionBudget.h"
#include "PlistValue.h"
#include "XmlEvents.h"

namespace plist::detail {

// Text as every reader of the events takes it: an open scalar's is gathered into text within the
// budget; between elements only white space may stand. False when the text is refused.
bool gatherText(std::string_view piece, bool inScalar, ExpansionBudget& budget, std::string& text);

class TreeBuilder final : public XmlEventSink {
public:
    // size: the file's, for the expansion budget. restoreStandIns: the text carries the stand-ins
    // of a rewritten document (see ForbiddenReferences.h), turned back in each key and string.
    TreeBuilder(std::size_t size, bool restoreStandIns) : mBudget(size), mRestoreStandIns(restoreStandIns) { }

    void start(std::optional<Element> element) override;
    void end() override;
    void text(std::string_view piece) override;
    bool failed() const override { return mFailed; }

    void fail() { mFailed = true; }
    bool notADictionary() const { return mNotADictionary; }
    // The top dictionary once it is complete, else null.
    DictionaryRef root() const { return mStack.empty() ? mRoot : nullptr; }

private:
    // One open container. What it gathers waits in the scratch lists for its depth, which keep
    // their room from one container to the next.
    struct Frame {
        Element element;
        std::optional<std::string> key;  // a dictionary's key waiting for its value
    };

    std::optional<std::string> takeText();
    void deliver(Value&& value);
    std::optional<Value> containerValue(Frame& frame);

    ExpansionBudget mBudget;
    bool mRestoreStandIns;
    std::vector<Frame> mStack;  // open containers
    std::vector<std::vector<Dictionary::Entry>> mEntries;  // by depth
    std::vector<std::vector<Value>> mItems;  // by depth
    std::optional<Element> mScalar;  // the open scalar, if any: scalars hold no elements
    std::string mText;
    DictionaryRef mRoot;
    int mDepth = 0;
    bool mTopSeen = false;
    bool mFailed = false;
    bool mNotADictionary = false;
};

}  // namespace plist::detail
