// SPDX-License-Identifier: MIT
#include "RowTexts.h"

#include "Application.h"
#include "CacheEntry.h"
#include "InstalledComponent.h"
#include "LocalizedFormat.h"
#include "ResultCode.h"

// Turns an entry's stored values into the localized texts a row displays. Name and maker are
// copied as stored, the version is unpacked, and the result depends on the code together with the
// row's standing. The version and result functions take plain values instead of an entry, so the
// filter can test the same texts without building a row.
std::string rowText(const plist::Dictionary& auEntry, RowField field, const RowStanding& standing)
{
    const auto textOf = [&auEntry](const char* key) {
        const std::string* value = entry::text(auEntry, key);
        return value != nullptr ? *value : std::string();
    };
    switch (field) {
    case RowField::Name:
        return textOf(entry::kAUName);
    case RowField::Maker:
        return textOf(entry::kManuName);
    case RowField::Version:
        return versionText(entry::version(auEntry));
    case RowField::Result:
        break;
    }
    return resultText(entry::resultCode(auEntry), standing);
}

RowTexts rowTexts(const plist::Dictionary& auEntry, const RowStanding& standing)
{
    return {rowText(auEntry, RowField::Name, standing), rowText(auEntry, RowField::Maker, standing),
        rowText(auEntry, RowField::Version, standing), rowText(auEntry, RowField::Result, standing)};
}

std::string versionText(std::optional<std::int32_t> packed)
{
    // A stored 0 is shown like a missing version.
    if (!packed || *packed == 0)
        return toolkit::localizedString("Not Available");
    return packedVersionText(*packed);
}

std::string resultLabel(std::int32_t code)
{
    const result::ResultCode* row = result::find(code);
    return toolkit::localizedString(row != nullptr ? row->labelKey : "");
}

// Stopped holds whatever the code is, whereas TimedOut counts only beside kCrashed; with another
// code it becomes None and the code's own label is shown.
RunEnding shownEnding(std::int32_t code, RunEnding ending)
{
    if (ending == RunEnding::Stopped)
        return ending;
    return code == result::kCrashed ? ending : RunEnding::None;
}

// Expects an ending other than None, which would also give "Stopped"; resultText rules it out
// first.
const char* endingKey(RunEnding ending)
{
    return ending == RunEnding::TimedOut ? toolkit::localizableKey("Timed out")
                                         : toolkit::localizableKey("Stopped");
}

// The order sets the precedence: a missing component hides any ending, and an ending hides the
// code. A code that find does not know is shown by number, so 12345 would fill %1.
std::string resultText(std::int32_t code, const RowStanding& standing)
{
    if (!standing.installed)
        return toolkit::localizedString("NotInstalled");
    if (const RunEnding ending = shownEnding(code, standing.ending); ending != RunEnding::None)
        return toolkit::localizedString(endingKey(ending));
    if (result::find(code) != nullptr)
        return resultLabel(code);
    return localizedFormat(toolkit::localizableKey("Unknown result (%1)"), {std::to_string(code)});
}
