// SPDX-License-Identifier: MIT
#pragma once
// The one controller of the main window layout: data source and delegate of the tree table,
// the application's delegate, and the target of the window's actions. The cache lives in the
// globals (Globals.h); the controller holds its outlets, dispatches the callbacks, and keeps
// the rest of its state in small owners with one job each (ScanChanges, RowFilter,
// StatusCounts, TableOffers, Preferences …).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "AlertSheet.h"
#include "Application.h"
#include "CacheSession.h"
#include "CacheStore.h"
#include "CacheTable.h"
#include "ComponentDescription.h"
#include "Controls.h"
#include "EntryOrder.h"
#include "EntryTicks.h"
#include "HistoryKeeper.h"
#include "InstalledStates.h"
#include "Nib.h"
#include "OutlineView.h"
#include "PlistValue.h"
#include "Preferences.h"
#include "RowFilter.h"
#include "RowTexts.h"
#include "RunningCopies.h"
#include "ScanChanges.h"
#include "StatusCounts.h"
#include "TableOffers.h"
#include "Timer.h"
#include "ValidationBatch.h"
#include "ValidationSession.h"
#include "WindowPreferences.h"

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
    bool respondsToAction(std::string_view action) const override;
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
    std::string outlineViewToolTipForTableColumnByItem(
        toolkit::OutlineView& view, toolkit::TableColumn& column, toolkit::Item item) override;
    // A Rescan key on a component that is gone says why nothing happens.
    void outlineViewDidRefuseEditOfTableColumnByItem(
        toolkit::OutlineView& view, toolkit::TableColumn& column, toolkit::Item item) override;
    // The result column's image: the same states as its text, at a glance.
    toolkit::StatusImage outlineViewImageForTableColumnByItem(
        toolkit::OutlineView& view, toolkit::TableColumn& column, toolkit::Item item) override;
    // What a screen reader reads after a cell's text: the help text, but short for a row's name.
    std::string outlineViewAccessibleDescriptionForTableColumnByItem(
        toolkit::OutlineView& view, toolkit::TableColumn& column, toolkit::Item item) override;
    // Whether a menu entry's action can act now (a row's action needs a row).
    bool isActionEnabled(std::string_view action) const override;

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

    // Validating several, stopping, and the reports of this session.
    void rescanSelected(Sender sender);
    void stopValidation(Sender sender);
    // The wait window's own controls: Skip ends the run that has been silent longest and the
    // batch goes on; the time-out field keeps the user's choice in the preferences.
    void skipValidation(Sender sender);
    void validationTimeoutChanged(Sender sender);
    void showLastReport(Sender sender);
    // Where a component lives, and the whole list as a file.
    void showInFolder(Sender sender);
    void copyPath(Sender sender);
    void exportList(Sender sender);
    // Writes every entry to path: JSON for a ".json" name, CSV otherwise. Nothing when written.
    std::optional<bundle::FileWriteError> exportListTo(const std::string& path);
    // The log window's buttons.
    void closeLog(Sender sender);
    void copyLog(Sender sender);
    void saveLog(Sender sender);
    // Filtering the table: a view only; every action still acts on every entry.
    void filterTextChanged(Sender sender);
    void problemsOnlyChanged(Sender sender);
    void changedOnlyChanged(Sender sender);
    // The choices recorded before the last wipe: switched off again on the user's click only.
    void switchChoicesOffAgain(Sender sender);
    void dismissChoices(Sender sender);
    void restoreChoices(Sender sender);
    void putClearedListBack(Sender sender);
    // Components switched off for a problem whose bundle changed since: validated, and those
    // that pass switched on, each on the user's click only.
    void validateChangedWhileOff(Sender sender);
    void switchPassedOn(Sender sender);
    void dismissChangedWhileOff(Sender sender);
    void showHistory(Sender sender);
    // The history file has been read (a moment after the window is up).
    bool historyLoaded() const { return mHistory.loaded(); }

private:
    // The window as the user left it last time, and what start-up has to say (another copy
    // open, no cache yet); kept again on the way out.
    void presentWindow();
    void rememberWindow();
    // The text in place of the rows when the table shows none: why it is empty.
    void refreshEmptyTableText();
    // The question over a changed list, naming who changed it when that can be told.
    std::string changedListTitle();
    void rescanAllNow();
    WindowPreferences mWindowPreferences;
    WindowPreferences mLoadedWindowPreferences;
    RunningCopies mRunningCopies;
    bool mOtherCopySeen = false;
    bool mNoCacheAtStart = false;
    // The component history (MyTableController_History.cpp): told of each stored result and
    // each switch; its offers shown in their own line above the table.
    // Validates these entries under one wait window and shows their reports (Rescan Selected).
    void rescanEntries(const std::vector<plist::Dictionary*>& entries);
    void rememberValidation(const plist::Dictionary& auEntry, const ValidationBatch::Outcome& outcome);
    void rememberSwitch(const plist::Dictionary& auEntry, bool on);
    void startHistory();
    void historyTick();
    void offerChangedWhileOff();
    void hideChangedWhileOffLine();
    // The history's line for a row's tooltip: why it is off, or when its result was obtained.
    std::string historyToolTip(const plist::Dictionary& auEntry, bool resultColumn) const;
    void saveHistory();
    HistoryKeeper mHistory{std::string()};
    std::unique_ptr<toolkit::RepeatingTimer> mHistoryTimer;
    std::vector<plist::DictionaryRef> mChangedWhileOff;  // offered for validation
    std::vector<plist::DictionaryRef> mPassedWhileOff;  // offered to be switched on
    std::vector<plist::DictionaryRef> mDismissedChangedWhileOff;  // not offered again
    toolkit::TextField* changedWhileOffNotice = nullptr;
    toolkit::Button* validateChangedButton = nullptr;
    toolkit::Button* switchPassedOnButton = nullptr;
    toolkit::Button* dismissChangedButton = nullptr;

    // The row of the last context-menu click or double-click, else the first selected one.
    toolkit::Item actedOnItem() const;
    void revalidate(plist::Dictionary& auEntry);
    // Runs the batch under the wait window, which shows its progress until every run has ended.
    void runUnderWaitWindow(ValidationBatch& batch, const std::vector<std::string>& names, bool several);
    void refreshWaitWindow();
    // The steps after one run: its result and the component's version stored, the lines that
    // say how it ended logged after its report; the run's log is in logBuffer. A run the user
    // stopped stores nothing: false then.
    bool storeOutcome(plist::Dictionary& auEntry, const ComponentDescription& description,
        const ValidationBatch::Outcome& outcome);
    // A time-out typed into the wait window, applied once the typing pauses.
    void applyTypedTimeout();
    void closeWaitWindow();
    // How the entry's last validation of this session was ended, while its crash is the stored
    // result; None for any other.
    RunEnding runEndingOf(const plist::Dictionary& auEntry) const;
    // "Stopped" or "Timed out" for such an entry; null for any other.
    const char* interruptionKey(const plist::Dictionary& auEntry) const;
    // What the row's texts depend on besides the entry's keys (see RowTexts.h).
    RowStanding rowStandingOf(const plist::Dictionary& auEntry) const;
    // The log window with this text; subject names what was validated in its title, summary
    // is the line above the text (none when empty).
    void showLog(const std::string& text, const std::string& subject = {}, const std::string& summary = {});
    // "Name: result" of an entry, as the summary of its report.
    std::string summaryOf(const plist::Dictionary& auEntry);
    static std::string nameOf(const plist::Dictionary& auEntry);
    // Refreshes the shown rows for the current filter, before the view asks for them.
    void applyRowFilter();
    void showFilteredRows();
    void fitTextColumns();
    // entriesChanged false: only which rows are shown changed since the last refresh.
    void refreshStatusLine(bool entriesChanged = true);
    // Says in the status line why an action did nothing, until the counts change.
    void showStatusNote(const std::string& note);
    void recountEntries();
    // What changed since the host's scan (ScanChanges), worked out with the counts, and the
    // line above the table that names the installed components the table does not list.
    void recountChanges();
    // A bundle added, removed or changed while the window is open: its row, the counts and the
    // Changed filter follow within a moment. Looked at on a timer, between the user's actions.
    void noticeRegistryChanges();
    std::string updatedToolTip(const plist::Dictionary& auEntry) const;

    toolkit::TextField* waitLabel = nullptr;
    toolkit::TextField* waitProgress = nullptr;
    toolkit::TextField* waitElapsed = nullptr;
    toolkit::TextField* timeoutField = nullptr;
    toolkit::Button* skipButton = nullptr;
    toolkit::TextField* statusLine = nullptr;
    toolkit::TextField* startupNotice = nullptr;
    toolkit::TextField* notInListLine = nullptr;
    toolkit::TextField* choicesNotice = nullptr;
    toolkit::Button* switchOffAgainButton = nullptr;
    toolkit::Button* dismissChoicesButton = nullptr;
    toolkit::Button* putClearedListBackButton = nullptr;

    Preferences mPreferences;
    // The batch under the wait window, and this session's reports and stopped or timed-out runs.
    ValidationSession mValidations{[] { return audioUnitTable(); }};
    // A time-out being typed, and when its last key came.
    std::optional<long long> mTypedTimeout;
    std::chrono::steady_clock::time_point mTypedAt;
    RowFilter mRowFilter;
    std::uint64_t mFilterPasses = 0;  // how often the shown rows were worked out
    std::optional<std::size_t> mUpdatedCount;  // at the last refresh of the status line
    // The folded texts of the table's last header-click sort, for the next click.
    SortKeyCache mSortKeys;
    // Installed states by component, for sorts and filter passes over every entry.
    InstalledStates mInstalledStates;
    StatusCounts mCounts;
    // What the line above the table offers: the choices, the cleared list.
    TableOffers mOffers;
    // Start-up's count of what changed, until it has run.
    std::unique_ptr<toolkit::AfterFirstPaint> mChangesPass;
    ScanChanges mScanChanges;
    // Looks for a bundle added, removed or read again while the window is open.
    std::unique_ptr<toolkit::RepeatingTimer> mRegistryWatch;

    // Once a way out has begun, input still queued behind it must not run: no action, edit,
    // header click or sheet answer. A failed save ends the way out again. While a validation
    // runs (one entry or a batch), nothing but the wait window's own controls gets in either
    // (Stop, Skip and the time-out): whatever else reaches the controller meanwhile (an
    // assistive tool's action, a timer, a queued call) is dropped.
    bool acceptsInput() const;
    bool beginWayOut();
    void handOff();
    void saveThenHandOff();
    // A failed save keeps the unsaved-changes flag; the user is told, or at start-up only stderr.
    // When the host has rewritten the cache since it was loaded, the user is asked first
    // (Reload or Replace); at start-up nothing is written then. Each save ends by calling
    // then once, at once or after the answer. WayOut: an alert too, which for a list that can
    // never be written back offers to hand off without saving.
    enum class SaveReport { Alert, WayOut, Log };
    // Refused: a wipe that nothing could make undoable wrote nothing.
    enum class SaveOutcome { Saved, Failed, ChangedOnDisk, Refused };
    using AfterSave = std::function<void(SaveOutcome)>;
    void saveCache(SaveReport report, const AfterSave& then, bool wipe = false, bool replace = false);
    // The pair it replaces is kept and the choices the table holds are recorded first
    // (TableOffers::keepBeforeWipe), for why; when neither can be, nothing is wiped.
    void wipeTable(SaveReport report, std::string_view why, const AfterSave& then);
    void refuseWipe(SaveReport report, const bundle::FileWriteError& why);
    // The line above the table offers the list the last wipe cleared, while the host has not
    // rebuilt one; putting it back makes it the window's list again, saved.
    void offerClearedList();
    // Shows the line above the table for the record to offer (at start-up only an unanswered
    // one whose switched-off entries are on again); hides it when there is none.
    void offerChoices(bool atStartUp);
    void hideChoicesLine();
    void showChoicesLine(const TableOffers::ChoicesLine& line);
    bool finishSave(const std::optional<cache::SaveFailure>& failure, SaveReport report);
    void offerToLeaveWithoutSaving(const cache::SaveFailure& failure);
    void askAboutChangedCache(SaveReport report, const AfterSave& then, bool wipe);
    // Kalto's cache read again, the user's unsaved ticks applied to it where they still fit.
    void reloadChangedCache(bool wipe);
    // Start-up's order of the table: by maker, without the host maker's own entry.
    void prepareLoadedTable();
    // The start-up's opening of the pair, under the wait window when the host is still saving.
    cache::OpenedCache openCacheAtStartUp();
    void showWaitingForKalto();
    void endWaitingForKalto();
    // The cache file as loaded or last written, and the enable states then.
    CacheSession mCacheSession;

    // The outlets, bound by name through one table (kOutlets).
    struct OutletBinding {
        std::string_view name;
        // Keeps the object in its field, or only checks its kind; false for another kind.
        bool (*bind)(MyTableController& owner, toolkit::Object* object);
    };
    static const OutletBinding kOutlets[];
    toolkit::OutlineView* outlineView = nullptr;
    toolkit::Window* window = nullptr;
    toolkit::Window* waitWindow = nullptr;
    toolkit::ProgressIndicator* progressBar = nullptr;
    toolkit::TextView* textField = nullptr;
    toolkit::Window* textWindow = nullptr;
    toolkit::TextField* logSummary = nullptr;
    bool mWayOutBegun = false;
    bool mValidating = false;
    // Marks a validation as running for as long as it lives.
    class ValidationInProgress {
    public:
        explicit ValidationInProgress(bool& validating) : mValidating(validating) { mValidating = true; }
        ~ValidationInProgress() { mValidating = false; }
        ValidationInProgress(const ValidationInProgress&) = delete;
        ValidationInProgress& operator=(const ValidationInProgress&) = delete;

    private:
        bool& mValidating;
    };
};
