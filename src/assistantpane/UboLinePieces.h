// A long line of a reply is shown as several labels. A label lays its whole text out again on every
// change, so a line that streams in without breaks would be laid out whole for every chunk; in
// pieces only the last one changes.
#pragma once

#include <QList>
#include <QStringView>

namespace UboLinePieces {

// Where the pieces of `line` end, in order; the last piece runs to the end of the line and is not
// listed. A piece ends after a sentence's closing ".", "!" or "?" and its space, once it is at least
// `length` characters long and leaves no code span, emphasis, link or parenthesis open, and only
// where more text follows. An end depends only on the text before it, so `known`, the ends found
// for an earlier, shorter version of the same line, are kept and the search goes on after them.
QList<qsizetype> ends(QStringView line, const QList<qsizetype> &known = {}, qsizetype length = 2000);

} // namespace UboLinePieces
