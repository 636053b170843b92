// SPDX-License-Identifier: MIT
#include "TextCompare.h"

#include <QString>

namespace toolkit {

static int compareUtf8(std::string_view a, std::string_view b, Qt::CaseSensitivity sensitivity)
{
    const int result = QString::compare(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
        QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), sensitivity);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int compareTextIgnoringCase(std::string_view a, std::string_view b)
{
    return compareUtf8(a, b, Qt::CaseInsensitive);
}

int compareTextLiterally(std::string_view a, std::string_view b)
{
    return compareUtf8(a, b, Qt::CaseSensitive);
}

// Qt compares ignoring case one UTF-16 unit at a time: each unit stands for its code point
// folded, except that the high half of a surrogate pair stands for itself and the low half
// for the whole pair's folded code point. The folded text holds exactly those values, so
// comparing it unit by unit (and the shorter text first) gives Qt's answer.
FoldedText foldTextCase(std::string_view text)
{
    FoldedText folded;
    folded.reserve(text.size());
    bool ascii = true;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x80) {
            ascii = false;
            break;
        }
        folded.push_back(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    if (ascii)
        return folded;
    folded.clear();
    const QString utf16 = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    char16_t last = 0;
    for (const QChar unit : utf16) {
        const char16_t ch = unit.unicode();
        char32_t ucs4 = ch;
        if (QChar::isLowSurrogate(ch) && QChar::isHighSurrogate(last))
            ucs4 = QChar::surrogateToUcs4(last, ch);
        last = ch;
        folded.push_back(QChar::toCaseFolded(ucs4));
    }
    return folded;
}

int compareFoldedText(const FoldedText& a, const FoldedText& b)
{
    const int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

}  // namespace toolkit
