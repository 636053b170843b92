// SPDX-License-Identifier: MIT
#include "HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "Application.h"
#include "CacheEntry.h"
#include "CacheOpening.h"
#include "CacheStore.h"
#include "ExportedRow.h"
#include "HeadlessReport.h"
#include "HistoryKeeper.h"
#include "InstalledComponent.h"
#include "IsInstalled.h"
#include "LocalizedFormat.h"
#include "Paths.h"
#include "Preferences.h"
#include "ResultCode.h"
#include "RowTexts.h"
#include "StagedFile.h"
#include "UtilitySave.h"
#include "ValidationBatch.h"
#include "ValidationReport.h"
#include "ValidationResult.h"

namespace cli {
namespace {

// Messages go to standard error, so that a report written to standard output stays whole for the
// script that parses it. The prefix and the line end are added here; callers pass the bare text.
void say(const std::string& message)
{
    std::fprintf(stderr, "AUValidation: %s\n", message.c_str());
}

// The runner's construction messages; shown only when the tool cannot be used.
std::string& runnerLog()
{
    // The runner's callback receives only a message, with no place for a context, so the text
    // gathers in one string that lives for the whole process.
    static std::string log;
    return log;
}
void collectRunnerLog(const char* message)
{
    if (message != nullptr)
        runnerLog() += message;
}

// Every entry of the table in the table's order, child entries after their parent, as Export
// List and the status line count them; elements that are no entry are left out.
void collectEntries(const plist::Array& elements, std::vector<plist::Dictionary*>& into)
{
    for (std::size_t at = 0; at < elements.size(); ++at) {
        const plist::DictionaryRef auEntry = elements.at(at).asDictionary();
        if (!auEntry)
            continue;
        // The parent is pushed before the recursion, which gives the table's order. The pointers
        // own nothing: they hold only while the cache tree that contains these dictionaries is
        // alive.
        into.push_back(auEntry.get());
        if (const plist::ArrayRef children = entry::children(*auEntry))
            collectEntries(*children, into);
    }
}

// changedWhileOff: the switched-off components held off for a problem whose bundle changed
// since, which --validate changed takes too.
bool isSelected(const Options& options, const plist::Dictionary& auEntry,
    const std::set<const plist::Dictionary*>& changedWhileOff)
{
    // An entry that is not installed is never chosen, not even when it is named. validate()
    // reports the case where this leaves none of the named components.
    if (options.validate == Selection::None || !isInstalled(auEntry))
        return false;
    switch (options.validate) {
    case Selection::None:
        return false;
    case Selection::All:
        return true;
    case Selection::Problems:
        return result::isProblem(entry::resultCode(auEntry));
    case Selection::Changed: {
        // Looked up by the entry's address, so the set must come from the same table. A component
        // found there is taken even when its version number is unchanged.
        if (changedWhileOff.count(&auEntry) != 0)
            return true;
        const auto installed = installedComponentOf(auEntry);
        return installed && versionChanged(auEntry, *installed);
    }
    // The whole name must match exactly, including case. If several entries carry the same name,
    // each of them is chosen.
    case Selection::Named: {
        const std::string* name = entry::text(auEntry, entry::kAUName);
        return name != nullptr
            && std::find(options.names.begin(), options.names.end(), *name) != options.names.end();
    }
    }
    return false;
}

// What this run did to one entry.
struct RunRecord {
    // The log holds the tool's output and the notes that validate() appends, so it can be longer
    // than the log the history gets.
    std::string log;
    double seconds = 0;
    bool timedOut = false;
};

std::string codeText(OSType code)
{
    char text[9];
    CAUValidation::OSTypeToChar(code, text);
    return text;
}

// The three lowest bytes become the three parts, and higher bits are dropped by the masks:
// 0x00010A02 gives 1, 10 and 2, so "1.10.2".
std::string packedText(std::int32_t packed)
{
    return std::to_string((packed >> 16) & 0xFF) + "." + std::to_string((packed >> 8) & 0xFF) + "."
        + std::to_string(packed & 0xFF);
}

// run is null for an entry that this run did not validate; the component then keeps validated
// false, an empty report and zero seconds. heldOff is empty unless the entry is off and the
// history holds a problem for it.
ReportedComponent reportedComponentOf(
    const plist::Dictionary& auEntry, const RunRecord* run, const std::optional<HeldOff>& heldOff)
{
    ReportedComponent component;
    if (heldOff)
        component.switchedOff = ReportedComponent::SwitchedOff{
            heldOff->off.why, isoTime(heldOff->off.when), heldOff->changedSince};
    // The row as the table shows it; a time-out this run ended reads as the window shows it.
    const RunEnding ending = run != nullptr && run->timedOut ? RunEnding::TimedOut : RunEnding::None;
    component.shown = exportedEntryOf(auEntry, ending);
    ExportedEntry& shown = component.shown;
    if (const auto description = entry::componentDescription(auEntry)) {
        component.type = codeText(description->componentType);
        component.subtype = codeText(description->componentSubType);
        component.manufacturer = codeText(description->componentManufacturer);
    }
    if (run != nullptr) {
        component.validated = true;
        // A time-out counts only together with a stored crash result. If the limit struck but
        // another result was stored, that result is what the report tells.
        component.timedOut = run->timedOut && shown.resultCode == result::kCrashed;
        component.report = reportLines(run->log);
        component.seconds = run->seconds;
        // Comes after exportedEntryOf has filled the row, because the failing lines of this run's
        // own log replace whatever the row held.
        shown.failures
            = reportLines(failingLines(run->log, toolkit::localizedString("The validation was stopped.")));
    }
    return component;
}

// The headings Export List writes.
std::vector<std::string> csvHeadings()
{
    // The order of the keys is the order of the columns, with the three switched-off columns last.
    // A new column needs its heading at the matching place here.
    std::vector<std::string> headings;
    for (const char* key : {toolkit::localizableKey("Name"), toolkit::localizableKey("Manufacturer"),
             toolkit::localizableKey("Version"), toolkit::localizableKey("Installed Version"),
             toolkit::localizableKey("Result"), toolkit::localizableKey("Result Code"),
             toolkit::localizableKey("On"), toolkit::localizableKey("Installed"),
             toolkit::localizableKey("Path"), toolkit::localizableKey("Failures"),
             toolkit::localizableKey("Switched Off Why"), toolkit::localizableKey("Switched Off When"),
             toolkit::localizableKey("Changed Since")})
        headings.push_back(toolkit::localizedString(key));
    return headings;
}

bool writeReport(const Options& options, const std::string& text)
{
    if (!options.output || *options.output == "-") {
        // Standard output is buffered, so a full disk may show only at the flush. Both results are
        // checked, and the flush runs even after a short write.
        const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        if (std::fflush(stdout) != 0 || !written) {
            say("the report could not be written to standard output");
            return false;
        }
        return true;
    }
    // Beside the target and renamed over it: a reader never sees half a report.
    auto staged = bundle::StagedFile::stage(*options.output, bundle::Bytes(text.begin(), text.end()));
    // Each step runs only if the one before succeeded: stage, commit, then the folder's sync. The
    // first failure is the one told, and a failed sync counts as a failed report too.
    std::optional<bundle::FileWriteError> failure = staged ? staged->commit() : staged.why();
    if (!failure && staged)
        failure = staged->syncFolder();
    if (failure) {
        say(failure->path + ": " + failure->reason);
        return false;
    }
    return true;
}

class HeadlessRun {
public:
    explicit HeadlessRun(const Options& options) : mOptions(options), mHistory(history::historyFilePath()) { }

    // The steps build on each other: open the cache, validate, untick, save, then report from the
    // same tree in memory. Only an unreadable cache or an unknown name ends the run without a
    // report; other faults are kept in environmentFault and decide the exit status after the
    // report is written.
    int run()
    {
        // Read beside the cache: a long history takes as long as a large list.
        mHistory.startLoading();
        // The tool's version query starts a process: done while this one is still small, since
        // every page of a large process would have to be copied or remapped for it.
        const CAUValidation runner(collectRunnerLog, false);
        const std::string cachePath = cache::cacheFilePath();
        const std::string checksumPath = cache::checksumFilePath();
        // Leftovers are used for mending only with --save; otherwise the cache is opened
        // read-only, which keeps the promise that nothing of the host's is written.
        const cache::OpenedCache opened = cache::openCache(cachePath, checksumPath,
            mOptions.save ? cache::OpenMode::MendFromLeftovers : cache::OpenMode::ReadOnly);
        if (!opened.dictionary) {
            say(bundle::fileExists(cachePath)
                    ? cachePath
                        + ": the component cache cannot be read (unreadable, or not a property-list "
                          "dictionary)"
                    : cachePath + ": there is no component cache (Kalto has not scanned the components yet)");
            return kExitEnvironment;
        }
        // This reference keeps the whole tree alive. The table, the entry pointers and the keys of
        // mRuns all point into it, so it must not be replaced during the run.
        mCache = opened.dictionary;
        // What the report says of switched-off components, and what --validate changed adds.
        mHistory.load();

        std::optional<std::string> toolVersion;
        // The version is shown only when it is above zero. The checks further down treat a
        // negative one as a tool that cannot be used.
        if (runner.Version() > 0)
            toolVersion = packedText(runner.Version());

        bool environmentFault = false;
        std::vector<plist::Dictionary*> entries;
        const plist::Value* tableValue = mCache->find(cache::kAudioUnitTableKey);
        // Null when the key is missing or its value is no array. The entries then stay empty, and
        // the steps that need a table are skipped.
        const plist::ArrayRef table = tableValue != nullptr ? tableValue->asArray() : nullptr;
        if (table)
            collectEntries(*table, entries);

        // Checked before anything is validated or saved, so a mistyped name costs no work. The
        // first unknown name ends the run; a name that is listed but not installed passes here.
        if (mOptions.validate == Selection::Named) {
            for (const std::string& name : mOptions.names) {
                const bool listed
                    = std::any_of(entries.begin(), entries.end(), [&name](const plist::Dictionary* e) {
                          const std::string* text = entry::text(*e, entry::kAUName);
                          return text != nullptr && *text == name;
                      });
                if (!listed) {
                    say("--validate: no component named \"" + name + "\" in the component list");
                    return kExitUsage;
                }
            }
        }

        if (!opened.verified) {
            // The window would clear this list for Kalto to rebuild; headless leaves it alone.
            say(checksumPath
                + ": the checksum does not match the component cache; the list is "
                  "reported as it stands, and nothing is validated or saved");
            // The run goes on to the report, but the exit status will be kExitEnvironment.
            environmentFault = true;
        } else if (runner.Version() < 0 && mOptions.validate != Selection::None) {
            // Only a run that asked for validation stops here. With no selection, unticking and
            // saving need no tool and go ahead, and its absence is told afterwards.
            say("the built-in validation tool cannot be used; nothing is validated");
            std::fputs(runnerLog().c_str(), stderr);
            std::fputc('\n', stderr);
            environmentFault = true;
        } else {
            // Results are stored in the entries themselves, so the unticking, the counts and the
            // report below see the fresh ones. The return value tells whether there is anything
            // new to save.
            bool changed = table && validate(runner, *table, entries);
            // The runs are the history's whatever becomes of the list.
            saveHistory();
            if (mOptions.deselectFailed && table) {
                // As Deselect Failed: the top-level entries, whatever their installed state.
                for (std::size_t at = table->size(); at-- > 0;) {
                    // The index is lowered in the loop's test: a table of three is visited as 2,
                    // 1, 0, and an empty one not at all. Child entries are not visited.
                    const plist::DictionaryRef auEntry = table->at(at).asDictionary();
                    if (auEntry && result::isProblem(entry::resultCode(*auEntry))) {
                        // Read before the flag is cleared. An entry that was already off keeps the
                        // reason and date it has in the history instead of getting new ones.
                        const bool wasOn = entry::enableState(*auEntry);
                        auEntry->set(entry::kEnable, plist::Value::boolean(false));
                        if (wasOn)
                            mHistory.noteSwitchedOff(*table, *auEntry);
                    }
                }
                // Set whether or not an entry was unticked, so --deselect-failed together with
                // --save goes through the save in either case.
                changed = true;
            }
            // The version noted at opening goes along, so that a cache changed in the meantime is
            // not overwritten. When the save fails, the branch below is skipped and the
            // switch-offs stay out of the history file.
            if (mOptions.save && changed && !save(cachePath, checksumPath, opened.version))
                environmentFault = true;
            // A switch-off is remembered once it is in Kalto's list; without --save the report
            // still tells it.
            else if (mOptions.save)
                saveHistory();
        }
        // Reached without a fault when no validation was asked for. The test of environmentFault
        // keeps the tool from being reported twice.
        if (runner.Version() < 0 && !environmentFault) {
            say("the built-in validation tool is missing or does not answer its version query");
            environmentFault = true;
        }

        ReportHeader header;
        header.cachePath = cachePath;
        // A mismatch is tested first and so outranks mending; "verified" is left for a cache that
        // matched without any repair.
        header.checksum = !opened.verified          ? "mismatch"
            : opened.mended != cache::Mending::None ? "mended"
                                                    : "verified";
        header.toolVersion = toolVersion;
        // Counted after validation and unticking, so that the totals agree with the rows that
        // follow.
        header.counts.recount(table.get());
        std::vector<ReportedComponent> components;
        components.reserve(entries.size());
        bool problem = false;
        for (const plist::Dictionary* auEntry : entries) {
            if (entry::isPlaceholder(*auEntry))
                continue;
            const auto found = mRuns.find(auEntry);
            // The table can be dereferenced here because entries is filled only when there is one.
            // Entries without a run of their own pass null.
            components.push_back(reportedComponentOf(*auEntry,
                found != mRuns.end() ? &found->second : nullptr, mHistory.heldOffOf(*table, *auEntry)));
            // Stored results count as well, not just those of this run. A bad result of a
            // component that is no longer installed does not affect the exit status.
            problem = problem
                || (components.back().shown.installed
                    && result::isProblem(components.back().shown.resultCode));
        }
        if (!writeReport(mOptions, reportText(mOptions.format, header, components, csvHeadings())))
            return kExitEnvironment;
        // An environment fault outranks a failed component, so a script can tell a run that did
        // not do its work from one that found problems.
        if (environmentFault)
            return kExitEnvironment;
        return problem ? kExitProblem : kExitNoProblem;
    }

private:
    // True when a result was stored.
    bool validate(const CAUValidation& runner, const plist::Array& table,
        const std::vector<plist::Dictionary*>& entries)
    {
        // Gathered once, before the selection, so that each entry needs only a lookup. The set
        // stays empty for the other selections.
        std::set<const plist::Dictionary*> changedWhileOff;
        if (mOptions.validate == Selection::Changed)
            for (const plist::DictionaryRef& auEntry : mHistory.changedWhileSwitchedOff(table))
                changedWhileOff.insert(auEntry.get());
        std::vector<plist::Dictionary*> chosen;
        std::vector<ComponentDescription> jobs;
        for (plist::Dictionary* auEntry : entries) {
            const auto description = entry::componentDescription(*auEntry);
            if (!description || !isSelected(mOptions, *auEntry, changedWhileOff))
                continue;
            // chosen and jobs grow together: the same index means the same component in both, and
            // the listener and the storing loop rely on it. Entries without a whole description
            // enter neither.
            chosen.push_back(auEntry);
            jobs.push_back(*description);
        }
        if (mOptions.validate == Selection::Named && jobs.empty())
            say("--validate: none of the named components is installed");
        if (jobs.empty())
            return false;

        const Preferences preferences = loadPreferences();
        // The command line wins over the stored preference, for the number of parallel runs and
        // for the time limit alike.
        const auto parallel
            = static_cast<std::size_t>(mOptions.jobs.value_or(preferences.parallelValidations));
        const std::chrono::seconds limit(mOptions.timeout.value_or(preferences.validationTimeout));
        ValidationBatch batch(runner, jobs, parallel, limit);
        std::size_t done = 0;
        // Progress is counted by completion, not by job number: if the fifth of ten jobs ends
        // first, it is shown as [1/10]. The component built here only lets resultWord choose the
        // same word as the report.
        batch.setListener([&](std::size_t job, const ValidationBatch::Outcome& outcome) {
            const std::string* name = entry::text(*chosen[job], entry::kAUName);
            ReportedComponent shown;
            shown.shown.resultCode = outcome.result;
            shown.timedOut = outcome.timedOut && outcome.result == CAUValidation::eTesmoCrashed;
            const double seconds = std::chrono::duration<double>(outcome.took).count();
            std::fprintf(stderr, "AUValidation: [%zu/%zu] %s: %s (%.1f s)\n", ++done, jobs.size(),
                resultWord(shown).c_str(), name != nullptr ? name->c_str() : "", seconds);
        });
        batch.run();

        bool stored = false;
        for (std::size_t job = 0; job < jobs.size(); ++job) {
            const ValidationBatch::Outcome& outcome = batch.outcome(job);
            // A job that did not run leaves its entry's stored result alone and gets no record, so
            // the report shows it as not validated by this run.
            if (!outcome.ran)
                continue;
            RunRecord record;
            record.log = outcome.log;
            record.seconds = std::chrono::duration<double>(outcome.took).count();
            record.timedOut = outcome.timedOut;
            // The same notes as the window's log.
            if (outcome.result == CAUValidation::eTesmoCrashed && outcome.timedOut)
                record.log += "\n\n"
                    + localizedFormat(toolkit::localizableKey(
                                          "The validation was stopped after %1 seconds without output."),
                        {std::to_string(outcome.silenceLimit.count())})
                    + "\n";
            // A run ended for silence gets both notes, the stop and then the crash, since its
            // result is a crash too.
            if (outcome.result == CAUValidation::eTesmoCrashed)
                record.log += "\n\nAU VALIDATION CRASHED.\n";
            // Must come before the history is told, because validationFactsOf reads the result
            // back from the entry. A false return adds a note to the log; the run is still
            // recorded.
            if (!storeValidationResult(*chosen[job], jobs[job], outcome.result))
                record.log += "\n\nError when reading version from AU.\n";
            // The history gets the tool's own log from the outcome, without the notes appended
            // above.
            mHistory.recordRun(
                table, *chosen[job], validationFactsOf(*chosen[job], outcome, runner.Version()));
            mRuns[chosen[job]] = std::move(record);
            stored = true;
        }
        return stored;
    }

    // As OK saves: under the save lock, only over the cache that was read, with a fresh checksum.
    bool save(const std::string& cachePath, const std::string& checksumPath, const cache::CacheVersion& read)
    {
        const cache::UtilitySaveResult saved
            = cache::saveAsUtility(mCache.get(), cachePath, checksumPath, read);
        // Checked apart from a write failure, because here the file on disk is newer than the one
        // read and is left as it is.
        if (saved.changedOnDisk) {
            say(cachePath + ": Kalto changed the component cache after it was read; nothing was saved");
            return false;
        }
        if (saved.failure) {
            say("the changes could not be saved: " + saved.failure->path + ": " + saved.failure->reason);
            return false;
        }
        return true;
    }

    // A failure here is only told and does not change the exit status. A second call writes
    // nothing unless something changed since, or the first write failed.
    void saveHistory()
    {
        // Kalto's files never wait on it; said where a developer can act.
        if (const auto failure = mHistory.saveIfChanged())
            say("the history was not saved: " + failure->path + ": " + failure->reason);
    }

    // Only a reference is held, so the options must outlive this object. runHeadless uses it as a
    // temporary within one call.
    const Options& mOptions;
    HistoryKeeper mHistory;
    plist::DictionaryRef mCache;
    // Keyed by the entry's address in mCache, which ties a run to its entry even when two
    // components share a name.
    std::map<const plist::Dictionary*, RunRecord> mRuns;
};

}  // namespace

int runHeadless(const Options& options)
{
    return HeadlessRun(options).run();
}

}  // namespace cli
