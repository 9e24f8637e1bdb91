#include "platform/pdf/TextFolding.h"

#include <QList>

#include <unicode/uchar.h>

namespace platform::detail {

namespace {

// Characters nobody types and nobody sees: marks that only steer the direction of text, joiners
// and non-joiners (a Persian word may hold one or not), soft hyphens, variation selectors.
bool isIgnorable(char32_t code)
{
    return code >= 0xad && u_hasBinaryProperty(UChar32(code), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

} // namespace

QString foldForSearch(char32_t code)
{
    if (isIgnorable(code))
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
