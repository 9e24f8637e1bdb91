#include "assistantpane/UboLinePieces.h"

namespace UboLinePieces {
namespace {

// The Markdown marks a piece must close before it may end. Counted, not parsed: runs of "`", "*"
// and "_" (one run opens, the next closes) and bracket depths. A mark left open only delays the end
// to a later sentence.
struct OpenMarks {
    qsizetype backtickRuns = 0;
    qsizetype starRuns = 0;
    qsizetype underscoreRuns = 0;
    qsizetype brackets = 0;
    qsizetype parentheses = 0;
    QChar last;

    void add(QChar c)
    {
        const bool newRun = c != last;
        last = c;
        switch (c.unicode()) {
        case '`':
            backtickRuns += newRun;
            break;
        case '*':
            starRuns += newRun;
            break;
        case '_':
            underscoreRuns += newRun;
            break;
        case '[':
            ++brackets;
            break;
        case ']':
            --brackets;
            break;
        case '(':
            ++parentheses;
            break;
        case ')':
            --parentheses;
            break;
        default:
            break;
        }
    }
    bool closed() const
    {
        return backtickRuns % 2 == 0 && starRuns % 2 == 0 && underscoreRuns % 2 == 0 && brackets == 0 &&
               parentheses == 0;
    }
};

bool endsSentence(QStringView line, qsizetype at)
{
    if (at < 2 || line[at - 1] != QLatin1Char(' '))
        return false;
    const QChar mark = line[at - 2];
    return mark == QLatin1Char('.') || mark == QLatin1Char('!') || mark == QLatin1Char('?');
}

} // namespace

QList<qsizetype> ends(QStringView line, const QList<qsizetype> &known, qsizetype length)
{
    QList<qsizetype> found = known;
    qsizetype start = found.isEmpty() ? 0 : found.last();
    OpenMarks marks;
    for (qsizetype at = start; at < line.size(); ++at) {
        if (at - start >= length && marks.closed() && endsSentence(line, at)) {
            found.append(at);
            start = at;
            marks = {};
        }
        marks.add(line[at]);
    }
    return found;
}

} // namespace UboLinePieces
