// Counting text as the reader sees it: by grapheme clusters (a letter with its combining marks,
// an emoji sequence), not by UTF-16 code units.
#pragma once

#include <QString>

qsizetype graphemeCount(const QString &text);
// The first count clusters of the text; the whole text when it has fewer.
QString leadingGraphemes(const QString &text, qsizetype count);
