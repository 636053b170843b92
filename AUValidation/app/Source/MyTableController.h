#pragma once
// The one controller of the main window layout: data source and delegate of the tree table,
// the application's delegate, and the target of the window's actions. It holds only its
// outlets; the data lives in the globals (Globals.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "AlertSheet.h"
#include "Application.h"
#include "Controls.h"
#include "Nib.h"
#include "OutlineView.h"
#include "PlistValue.h"

class MyTableController final : public toolkit::NibOwner,
                                public toolkit::OutlineViewDataSource,
                                public toolkit::OutlineViewDelegate,
                                public toolkit::ApplicationDelegate {
public:
    using Sender = toolkit::Object*;

    MyTableController() = default;

    // Layout binding.
    bool connectOutlet(std::string_view name, toolkit::Object* object) override;
    bool performAction(std::string_view action, toolkit::Object* sender) override;
    void awakeFromNib() override;

    // Tree table.
    toolkit::Item outlineViewChildOfItem(
        toolkit::OutlineView& view, std::int32_t index, toolkit::Item item) override;
    bool outlineViewIsItemExpandable(toolkit::OutlineView& view, toolkit::Item item) override;
    std::int32_t outlineViewNumberOfChildrenOfItem(toolkit::OutlineView& view, toolkit::Item item) override;
    void outlineViewDidClickTableColumn(toolkit::OutlineView& view, toolkit::TableColumn& column) override;
    std::string numberToValidationResult(std::int32_t code);
    toolkit::ObjectValue outlineViewObjectValueForTableColumnByItem(
        toolkit::OutlineView& view, toolkit::TableColumn& column, toolkit::Item item) override;
    void outlineViewSetObjectValueForTableColumnByItem(toolkit::OutlineView& view,
        const toolkit::ObjectValue& value, toolkit::TableColumn& column, toolkit::Item item) override;

    // Leaving, saving, bulk actions.
    void applicationWillTerminate(toolkit::Object* notification) override;
    void quit(Sender sender);
    void sheetDidEndReallyQuitReturnCodeContextInfo(
        toolkit::Window* sheet, std::int32_t returnCode, void* contextInfo);
    void ok(Sender sender);
    void cancel(Sender sender);
    void launchKaltoAndQuit(Sender sender);
    void save(Sender sender);
    void deleteCompatKeys(Sender sender);
    void deselectFailedAUs(Sender sender);
    void rescanAll(Sender sender);

private:
    void revalidate(plist::Dictionary& auEntry);

    // Once a way out has begun, input still queued behind it must not run: no action, edit,
    // header click or sheet answer. A failed save ends the way out again.
    bool acceptsInput() const;
    bool beginWayOut();
    void handOff();
    void saveThenHandOff();
    // A failed save keeps the unsaved-changes flag; the user is told, or at start-up only stderr.
    enum class SaveReport { Alert, Log };
    bool saveCache(SaveReport report);
    bool wipeTable(SaveReport report);

    toolkit::OutlineView* outlineView = nullptr;
    toolkit::Button* okButton = nullptr;
    toolkit::Button* deselectFailedAUsButton = nullptr;
    toolkit::Button* cancelButton = nullptr;
    toolkit::Button* rescanAllButton = nullptr;
    toolkit::Window* window = nullptr;
    toolkit::Window* waitWindow = nullptr;
    toolkit::ProgressIndicator* progressBar = nullptr;
    toolkit::TextView* textField = nullptr;
    toolkit::Window* textWindow = nullptr;
    bool mWayOutBegun = false;
};
