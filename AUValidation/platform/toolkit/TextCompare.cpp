/*
 * Orders UTF-8 texts through QString's locale-independent comparison, with one helper serving both
 * the case-blind and the exact variant.
 */
#include "TextCompare.h"

#include <QString>

namespace toolkit {

static int compareUtf8(std::string_view a, std::string_view b, Qt::CaseSensitivity sensitivity)
{
    const int result = QString::compare(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
        QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), sensitivity);
    // QString::compare promises only a sign, so a result of -32 becomes 0 - 1 = -1.
    return (result > 0) - (result < 0);
}

int compareTextIgnoringCase(std::string_view a, std::string_view b)
{
    return compareUtf8(a, b, Qt::CaseInsensitive);
}

int compareTextLiterally(std::string_view a, std::string_view b)
{
    return compareUtf8(a, b, Qt::CaseSensitive);
}

}  // namespace toolkit
