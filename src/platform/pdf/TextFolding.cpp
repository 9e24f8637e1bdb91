#include "platform/pdf/TextFolding.h"

#include <QList>

namespace platform::detail {

namespace {

// Marks that only steer the direction of text: nobody types them.
bool isDirectionMark(char32_t code)
{
    return code == 0x200e || code == 0x200f || code == 0x061c || (code >= 0x202a && code <= 0x202e) ||
           (code >= 0x2066 && code <= 0x2069);
}

} // namespace

QString foldForSearch(char32_t code)
{
    if (isDirectionMark(code))
        return QString();
    // The minus sign is typed as a hyphen-minus.
    if (code == 0x2212)
        return QStringLiteral("-");
    if (code < 0x80) {
        const char c = (code >= 'A' && code <= 'Z') ? char(code - 'A' + 'a') : char(code);
        return QString(QChar::fromLatin1(c));
    }
    const QString decomposed = QString::fromUcs4(&code, 1).normalized(QString::NormalizationForm_KD);
    QString folded;
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        folded += c;
    }
    return folded.toCaseFolded();
}

QString foldForSearch(const QString &text)
{
    QString folded;
    for (const char32_t code : text.toUcs4())
        folded += foldForSearch(code);
    return folded;
}

} // namespace platform::detail
