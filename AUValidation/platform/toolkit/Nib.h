// SPDX-License-Identifier: MIT
#pragma once
// Window layouts (Designer .ui files) with outlets and actions bound by name, as a nib loader
// does: every named widget of a known kind is handed to the owner as an outlet, and every
// control with a dynamic property "action" sends that action to the owner when triggered.
// "columnWidths" sizes its columns (pixels, same order); "stretchColumn" takes the spare width
// but keeps room for its texts, "shrinkColumn" giving way first; "sortableColumns" names the
// columns whose headers sort (the others' headers are no buttons).
// A frame with the boolean property "messageBar" is a compact notice: shown while any of its
// parts is, its buttons as wide as their titles.
// Every top-level window keeps within its screen's available area, its frame included.
// A top-level window's property "closeAction" names the action sent when the user closes it;
// its "closeShortcuts" (comma-separated keys) close it as its close button does, and without a
// close action they just put the window away.
// An outline view (QTreeView) takes its columns from the properties "columnIdentifiers" and
// "columnTitles" (comma-separated), and the owner as data source and delegate when it is one;
// its "doubleAction" is sent, with the view as sender, when a row's text is double-clicked,
// and the actions added to it in the layout make its context menu.
// A line edit with an "action" sends it whenever its text changes; it is a search field:
// Escape anywhere in its window clears its text and moves the keyboard to the window's
// "initialFocus" control (with no text, Escape does nothing), and its "focusShortcut" reaches
// it from anywhere in the window. Labels and line edits are
// text field outlets.
// A top-level window whose boolean property "visibleAtLaunch" is true is shown after
// awakeFromNib. An owner that is an ApplicationDelegate is told of termination while the
// layout exists.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Object.h"

namespace toolkit {

class NibOwner {
public:
    virtual ~NibOwner() = default;
    // Returns false for a name the owner has no outlet for.
    virtual bool connectOutlet(std::string_view name, Object* object) = 0;
    // Returns false for an action the owner does not answer.
    virtual bool performAction(std::string_view action, Object* sender) = 0;
    // Whether performAction answers the action; asked for every action a layout names.
    virtual bool respondsToAction(std::string_view action) const
    {
        static_cast<void>(action);
        return true;
    }
    virtual void awakeFromNib() = 0;
    // Whether a menu entry that sends the action can act now; asked as its menu opens, and a
    // disabled entry is drawn so.
    virtual bool isActionEnabled(std::string_view action) const
    {
        static_cast<void>(action);
        return true;
    }
};

class Nib {
public:
    virtual ~Nib() = default;
    // The layout's object with that name, if it has one of a known kind.
    virtual Object* objectNamed(std::string_view name) const = 0;
    // Every outlet or action the layouts name that the owner does not know, as "file: what".
    virtual std::vector<std::string> unknownNames() const = 0;
};

// Loads the top-level window of each .ui file as one layout, connects outlets and actions to
// owner and then calls owner.awakeFromNib(). Null when a file cannot be loaded. A file that
// cannot be loaded, and each name the owner does not know, is said on stderr.
std::unique_ptr<Nib> loadNib(const std::vector<std::string>& uiFilePaths, NibOwner& owner);

}  // namespace toolkit
