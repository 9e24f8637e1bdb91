#include "platform/pdf/TextFolding.h"

#include <QList>

namespace platform::detail {

QString foldForSearch(char32_t code)
{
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
