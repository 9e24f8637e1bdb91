// The excerpt shown for a search hit in the results list: a little of the page text before and
// after the hit, whitespace runs shown as single spaces, cut sides ending at a word with "…".
// Only `hit` is shown bold.
#pragma once

#include "document/SearchableDocument.h"

#include <QString>

struct SearchSnippet {
    QString before;
    QString hit;
    QString after;

    QString text() const { return before + hit + after; }
    bool operator==(const SearchSnippet &) const = default;
};

// The snippet of a hit at range in pageText. A range that does not fit the text gives the
// selection's own text, unbolded.
SearchSnippet buildSearchSnippet(const QString &pageText, const std::optional<TextRange> &range,
                                 const QString &selectionText);
