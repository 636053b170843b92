// SPDX-License-Identifier: MIT
#include <QFontDatabase>
#include <QStringList>

#include "Controls.h"

namespace toolkit {

std::optional<Font> fontWithName(const std::string& name, double pointSize)
{
    // The match ignores case, and the result carries the database's own spelling: asking for
    // "dejavu sans" gives "DejaVu Sans" where that family is installed. The point size is passed
    // on unchecked.
    const QString family = QString::fromStdString(name);
    for (const QString& known : QFontDatabase::families()) {
        if (known.compare(family, Qt::CaseInsensitive) == 0)
            return Font{known.toStdString(), pointSize};
    }
    return std::nullopt;
}

Font userFixedPitchFontOfSize(double pointSize)
{
    return Font{QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString(), pointSize};
}

}  // namespace toolkit
