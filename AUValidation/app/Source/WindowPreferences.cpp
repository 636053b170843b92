// SPDX-License-Identifier: MIT
#include "WindowPreferences.h"

#include "PlistFile.h"
#include "Preferences.h"

namespace {

// A width beyond any screen is no width the window had.
constexpr std::int64_t kWidestColumn = 10000;

}  // namespace

// Reads the window's settings from the preferences file into a struct and writes back those that
// changed. Loading starts from the defaults and replaces them one by one, so one unusable value
// does not cost the others. Storing compares with an earlier copy, which is why the caller has to
// keep what it loaded or last stored.
WindowPreferences loadWindowPreferences()
{
    WindowPreferences preferences;
    const plist::ReadResult read = plist::readDictionaryFile(preferencesFilePath(), kMaxPreferencesFileSize);
    if (!read)
        return preferences;
    const plist::Dictionary& file = **read;
    if (const plist::Value* frame = file.find(kMainWindowFrameKey);
        frame != nullptr && frame->asString() != nullptr)
        preferences.mainWindowFrame = *frame->asString();
    if (const plist::Value* widths = file.find(kColumnWidthsKey); widths != nullptr && widths->asDictionary())
        for (const auto& [identifier, value] : widths->asDictionary()->entries())
            if (const auto width = value.asInteger(); width && *width > 0 && *width <= kWidestColumn)
                preferences.columnWidths[identifier] = *width;
    if (const plist::Value* noQuestion = file.find(kRescanAllWithoutAskingKey); noQuestion != nullptr)
        preferences.rescanAllWithoutAsking = noQuestion->asBoolean().value_or(false);
    return preferences;
}

bool storeWindowPreferences(const WindowPreferences& now, const WindowPreferences& before)
{
    // Equal settings return before the file is touched.
    if (now == before)
        return true;
    return changePreferencesFile([&](plist::Dictionary& file) {
        // An empty frame stands for the layout's own and is not written, so a frame stored earlier
        // stays in the file.
        if (now.mainWindowFrame != before.mainWindowFrame && !now.mainWindowFrame.empty())
            file.set(kMainWindowFrameKey, plist::Value::string(now.mainWindowFrame));
        if (now.columnWidths != before.columnWidths && !now.columnWidths.empty()) {
            plist::DictionaryRef widths = plist::Dictionary::make();
            for (const auto& [identifier, width] : now.columnWidths)
                widths->set(identifier, plist::Value::integer(width));
            // The whole dictionary is replaced, not merged: a column in the file but missing from
            // now.columnWidths loses its stored width.
            file.set(kColumnWidthsKey, widths);
        }
        if (now.rescanAllWithoutAsking != before.rescanAllWithoutAsking)
            file.set(kRescanAllWithoutAskingKey, plist::Value::boolean(now.rescanAllWithoutAsking));
    });
}
