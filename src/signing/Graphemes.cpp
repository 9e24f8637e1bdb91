/*
 * Both functions step a boundary finder from the start of the text, one cluster per step.
 */
#include "signing/Graphemes.h"

#include <QTextBoundaryFinder>

qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each step ends one cluster, so "e" plus a combining accent adds 1, not 2.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString leadingGraphemes(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype seen = 0; seen < count; ++seen) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            return text;
        end = next;
    }
    // end is a UTF-16 offset; a count of zero or less leaves it 0, giving an empty string.
    return text.left(end);
}
