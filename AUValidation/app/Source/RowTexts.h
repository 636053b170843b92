// SPDX-License-Identifier: MIT
#pragma once
// One row as it is shown: the texts of its name, maker, version and result. The table's cells,
// the filter, the exported list and the headless report all read a row through rowTexts, so a
// row says the same wherever it appears, and typing what a cell shows finds its row.

#include <cstdint>
#include <optional>
#include <string>

#include "PlistValue.h"

// How the entry's last validation of this session ended when it did not end by itself: stopped
// by the user (nothing was stored) or timed out (stored as crashed). Until the utility quits,
// the row says which.
enum class RunEnding { None, Stopped, TimedOut };

// What a row's texts depend on besides the entry's own keys.
struct RowStanding {
    bool installed = false;
    RunEnding ending = RunEnding::None;
};

struct RowTexts {
    std::string name;
    std::string maker;
    std::string version;
    std::string result;
};

enum class RowField { Name, Maker, Version, Result };

// One of the texts, for a cell; rowTexts gives all four.
std::string rowText(const plist::Dictionary& auEntry, RowField field, const RowStanding& standing);
RowTexts rowTexts(const plist::Dictionary& auEntry, const RowStanding& standing);

// The parts of rowTexts. Each depends only on its arguments (and the localisation), so a
// caller that shows many rows may keep a part's text for arguments it has seen.
// "1.2.3" from a packed version; "Not Available" without one or for 0.
std::string versionText(std::optional<std::int32_t> packed);
// The result as the row shows it: "NotInstalled" for a component that is not installed; how an
// ended run ended while its crash is the stored result; the code's label; else the code's
// number ("Unknown result (7)"), so that a host newer than this utility still says that it
// wrote something.
std::string resultText(std::int32_t code, const RowStanding& standing);
// The label of a code with a meaning; the empty text for any other code.
std::string resultLabel(std::int32_t code);
// The ending that the row shows: a stop always; a time-out while the stored result is still
// the crash it left.
RunEnding shownEnding(std::int32_t code, RunEnding ending);
// The localisation key of an ending other than None.
const char* endingKey(RunEnding ending);
