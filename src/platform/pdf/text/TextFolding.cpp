#include "platform/pdf/text/TextFolding.h"

#include <QList>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace platform::detail {

namespace {

// Characters nobody types and nobody sees: marks that only steer the direction of text, joiners
// and non-joiners (a Persian word may hold one or not), soft hyphens, variation selectors.
bool isIgnorable(char32_t code)
{
    return code >= 0xad && u_hasBinaryProperty(UChar32(code), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// A mark a reader may leave out, so search ignores it: the accents of Latin, Greek and Cyrillic
// letters, Hebrew points, Arabic harakat, and the marks scripts share. The marks of Thai and the
// Indic scripts (vowel signs, viramas, tone marks) are letters of their words: they stay.
bool foldsAway(QChar mark)
{
    const QChar::Category category = mark.category();
    if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
        category != QChar::Mark_Enclosing)
        return false;
    UErrorCode error = U_ZERO_ERROR;
    switch (uscript_getScript(UChar32(mark.unicode()), &error)) {
    case USCRIPT_INHERITED:
    case USCRIPT_COMMON:
    case USCRIPT_LATIN:
    case USCRIPT_GREEK:
    case USCRIPT_CYRILLIC:
    case USCRIPT_HEBREW:
    case USCRIPT_ARABIC:
        return true;
    default:
        return false;
    }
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
        if (!foldsAway(c))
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
