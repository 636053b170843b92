#include "Comparators.h"

#include "CacheEntry.h"
#include "IsInstalled.h"
#include "TextCompare.h"
#include "ValueOrder.h"

namespace {

int compareNumbers(std::int64_t a, std::int64_t b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A missing name counts as the empty text, so entries without one come first.
int compareTextKey(const plist::Dictionary& a, const plist::Dictionary& b, const char* key)
{
    const std::string* ta = entry::text(a, key);
    const std::string* tb = entry::text(b, key);
    return toolkit::compareTextIgnoringCase(
        ta != nullptr ? *ta : std::string_view(), tb != nullptr ? *tb : std::string_view());
}

// An entry without a description goes before one that has it.
int compareDescriptions(const plist::Dictionary& a, const plist::Dictionary& b)
{
    const plist::Value* da = a.find(entry::kDescription);
    const plist::Value* db = b.find(entry::kDescription);
    if (da == nullptr || db == nullptr)
        return static_cast<int>(da != nullptr) - static_cast<int>(db != nullptr);
    return comparePlain(*da, *db);
}

}  // namespace

int sortByName(const plist::Dictionary& a, const plist::Dictionary& b, void*)
{
    if (const int byName = compareTextKey(a, b, entry::kAUName))
        return byName;
    if (const int byMaker = compareTextKey(a, b, entry::kManuName))
        return byMaker;
    return compareDescriptions(a, b);
}

int sortByManufacturer(const plist::Dictionary& a, const plist::Dictionary& b, void* context)
{
    if (const int byMaker = compareTextKey(a, b, entry::kManuName))
        return byMaker;
    return sortByName(a, b, context);
}

int sortByExists(const plist::Dictionary& a, const plist::Dictionary& b, void*)
{
    return static_cast<int>(isInstalled(a)) - static_cast<int>(isInstalled(b));
}

// Not installed first, then by the number that key reads, then by maker and name.
template <typename NumberOf>
static int byExistsThenNumber(
    const plist::Dictionary& a, const plist::Dictionary& b, void* context, NumberOf numberOf)
{
    if (const int byExists = sortByExists(a, b, context))
        return byExists;
    if (const int byNumber = compareNumbers(numberOf(a), numberOf(b)))
        return byNumber;
    return sortByManufacturer(a, b, context);
}

int sortByCompatibility(const plist::Dictionary& a, const plist::Dictionary& b, void* context)
{
    return byExistsThenNumber(a, b, context, entry::resultCode);
}

int sortByEnabled(const plist::Dictionary& a, const plist::Dictionary& b, void* context)
{
    return byExistsThenNumber(a, b, context, entry::enableValue);
}
