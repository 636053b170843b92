// SPDX-License-Identifier: MIT
#pragma once
// A layout owner that records what the layer tells it and serves a small tree:
//   alpha (installed), beta (failed), gamma (not installed) with children g1, g2.
// Cells are enabled as the controller would: text cells when installed and not failed, the
// push button when installed, the check box always.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Application.h"
#include "Nib.h"
#include "OutlineView.h"

// Stands in for the controller: it answers the outline view's questions from a small tree and
// appends what it is told to public records that tests read. An item is the address of a FakeEntry
// inside roots or a children vector, and null means the top level. Changing the size of those
// vectors can therefore invalidate items already handed out. childrenOf turns an item into its
// list for the child, count and expandable queries, and rootOrder rearranges the top level only.
struct FakeEntry {
    std::string name;
    bool installed = true;
    bool failed = false;
    bool enabled = true;
    // A vector of the type still being defined is allowed since C++17.
    std::vector<FakeEntry> children;
};

// The names are copies, so a record stays as it was when the entry changes later.
struct SetValueCall {
    std::string column;
    std::string name;
    toolkit::ObjectValue value;
};

class FakeOwner : public toolkit::NibOwner,
                  public toolkit::OutlineViewDataSource,
                  public toolkit::OutlineViewDelegate,
                  public toolkit::ApplicationDelegate {
public:
    // The values are name, installed, failed, enabled and children: beta is installed, but failed
    // and switched off.
    std::vector<FakeEntry> roots{
        {"alpha", true, false, true, {}},
        {"beta", true, true, false, {}},
        {"gamma", false, false, true, {{"g1", true, false, true, {}}, {"g2", true, false, true, {}}}},
    };
    // The top level's order as a sort leaves it (or a filter: some may be left out), items
    // keeping their identity; empty: as listed.
    std::vector<std::size_t> rootOrder;
    std::map<std::string, toolkit::Object*> outlets;
    std::vector<std::string> outletsAtAwake;
    std::vector<std::pair<std::string, toolkit::Object*>> actions;
    std::vector<SetValueCall> setValues;
    std::vector<std::string> clickedColumns;
    std::vector<int> selectedAtClick;
    std::map<std::string, std::string> toolTips;  // by row name, for the text cells
    std::vector<SetValueCall> refusedEdits;  // the value is left empty
    int awakeCount = 0;
    int terminateNotices = 0;

    template <typename T> T* outlet(const std::string& name) const
    {
        // Null covers both an unknown name and an object of another type. Using find also avoids
        // adding an empty outlet, as operator[] would.
        const auto found = outlets.find(name);
        return found == outlets.end() ? nullptr : dynamic_cast<T*>(found->second);
    }

    bool connectOutlet(std::string_view name, toolkit::Object* object) override
    {
        // Every name is accepted, and a name connected again replaces the earlier object.
        outlets[std::string(name)] = object;
        return true;
    }
    bool performAction(std::string_view action, toolkit::Object* sender) override
    {
        // The name is copied, because a string_view need not outlive the call.
        actions.emplace_back(std::string(action), sender);
        return true;
    }
    std::vector<std::string> disabledActions;  // menu entries that cannot act now
    bool isActionEnabled(std::string_view action) const override
    {
        return std::find(disabledActions.begin(), disabledActions.end(), action) == disabledActions.end();
    }
    void awakeFromNib() override
    {
        ++awakeCount;
        // A snapshot of what was connected by this moment, which lets a test check that outlets
        // come before awakeFromNib. The names are in the map's sorted order, not in the order of
        // connection.
        for (const auto& [name, object] : outlets)
            outletsAtAwake.push_back(name);
    }

    toolkit::Item outlineViewChildOfItem(
        toolkit::OutlineView&, std::int32_t index, toolkit::Item item) override
    {
        // This has to be a reference into the tree: the address of one of its elements is returned
        // as the item.
        const std::vector<FakeEntry>& list = childrenOf(item);
        if (index < 0 || static_cast<std::size_t>(index) >= list.size())
            return nullptr;
        const auto at = static_cast<std::size_t>(index);
        // rootOrder holds indexes into roots: {2, 0} shows gamma, then alpha, and leaves beta out.
        // Children keep their listed order.
        return &list[item == nullptr && !rootOrder.empty() ? rootOrder[at] : at];
    }
    bool outlineViewIsItemExpandable(toolkit::OutlineView&, toolkit::Item item) override
    {
        return !childrenOf(item).empty();
    }
    std::int32_t outlineViewNumberOfChildrenOfItem(toolkit::OutlineView&, toolkit::Item item) override
    {
        // An empty rootOrder counts as no order at all, so a top level without rows needs empty
        // roots.
        if (item == nullptr && !rootOrder.empty())
            return static_cast<std::int32_t>(rootOrder.size());
        return static_cast<std::int32_t>(childrenOf(item).size());
    }
    toolkit::ObjectValue outlineViewObjectValueForTableColumnByItem(
        toolkit::OutlineView&, toolkit::TableColumn& column, toolkit::Item item) override
    {
        // Unlike the child queries, this needs a real item; null has no cell.
        const FakeEntry& entry = *static_cast<const FakeEntry*>(item);
        const std::string& id = column.identifier();
        // The cell belongs to the column and is shared by its rows, so its state is set anew for
        // each row asked about. For beta the push button is enabled and the name is not; for gamma
        // only the check box is enabled.
        if (id == "checkbox")
            column.dataCell().setEnabled(true);
        else if (id == "rescan")
            column.dataCell().setEnabled(entry.installed);
        else
            column.dataCell().setEnabled(entry.installed && !entry.failed);
        if (id == "name")
            return entry.name;
        if (id == "manu")
            return std::string("maker of ") + entry.name;
        // The check box and the push button both get this value: false for gamma, which is enabled
        // but not installed.
        return entry.installed && entry.enabled;
    }
    void outlineViewSetObjectValueForTableColumnByItem(toolkit::OutlineView&,
        const toolkit::ObjectValue& value, toolkit::TableColumn& column, toolkit::Item item) override
    {
        // The entries in roots are not const themselves, so casting const away to change one is
        // allowed.
        auto& entry = *const_cast<FakeEntry*>(static_cast<const FakeEntry*>(item));
        // Every call is recorded, including those that change nothing; only a bool for the check
        // box column alters the entry.
        setValues.push_back({column.identifier(), entry.name, value});
        if (column.identifier() == "checkbox" && std::holds_alternative<bool>(value))
            entry.enabled = std::get<bool>(value);
    }

    void outlineViewDidClickTableColumn(toolkit::OutlineView& view, toolkit::TableColumn& column) override
    {
        clickedColumns.push_back(column.identifier());
        // Read during the call and kept in step with clickedColumns, so a test can see which
        // column the view had selected when it reported the click.
        selectedAtClick.push_back(view.selectedColumn());
    }

    std::string outlineViewToolTipForTableColumnByItem(
        toolkit::OutlineView&, toolkit::TableColumn&, toolkit::Item item) override
    {
        const auto found = toolTips.find(static_cast<const FakeEntry*>(item)->name);
        return found != toolTips.end() ? found->second : std::string();
    }

    void outlineViewDidRefuseEditOfTableColumnByItem(
        toolkit::OutlineView&, toolkit::TableColumn& column, toolkit::Item item) override
    {
        refusedEdits.push_back({column.identifier(), static_cast<const FakeEntry*>(item)->name, {}});
    }

    void applicationWillTerminate(toolkit::Object*) override { ++terminateNotices; }

private:
    const std::vector<FakeEntry>& childrenOf(toolkit::Item item) const
    {
        // The top level has no FakeEntry of its own, so null leads to roots.
        return item != nullptr ? static_cast<const FakeEntry*>(item)->children : roots;
    }
};
