/*
 * Moves an index inward from each end until it meets a character that is not blank, so blanks
 * inside the text stay.
 */
#include "signing/BlankTrim.h"

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The bound stops the walk on all-blank text: two spaces end with begin = end = 2, an empty
    // result.
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}
