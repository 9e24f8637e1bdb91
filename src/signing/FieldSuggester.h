// Finds the signature blocks of a contract in its text and proposes a field above each label: a
// signature field over a signature line, a date field over a date label, a text field over a
// name clarification. Fixed word lists and geometric rules only; it knows nothing of parties or
// drafts. Everything is in page space (points, origin bottom-left, y up), so "above" is a larger y.
#pragma once

#include "service/WireVocabularies.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

namespace platform {
class PdfDocument;
class PdfPage;
} // namespace platform

namespace FieldSuggester {

// One line of page text: trimmed, never empty.
struct Line {
    int page = 0; // from 0
    QString text;
    QRectF bounds;

    bool operator==(const Line &) const = default;
};

// One proposed field.
struct Suggestion {
    int page = 0;
    PlacedFieldInputType type; // SIGNATURE, DATE or TEXT
    QString label;             // the label line's text
    QRectF rect;               // page space, not yet relative to any page box
    int column = 0;            // labels on the same row to the left of this one

    bool operator==(const Suggestion &) const = default;
};

// Section headings that are never labels, lower-case.
const QSet<QString> &headings();

// The field type a label line asks for, or none.
std::optional<PlacedFieldInputType> classify(const QString &text);

// One suggestion at most per label, in line order. pageBoxes maps a page index to its crop box;
// a label on a page missing from it gives none, and so does one whose field would come out
// narrower or lower than 14 points.
QList<Suggestion> suggestions(const QList<Line> &lines, const QHash<int, QRectF> &pageBoxes);

// The text lines of one page inside its crop box, rows from the top down. Text on one row stands
// apart as separate lines where a wide gap separates it, also a gap filled with blanks, so two
// labels side by side are two lines however the page wrote them. Reads the document: call it
// off the GUI thread.
QList<Line> pageLines(const platform::PdfPage &page, int pageIndex);
// Every page's lines, page by page.
QList<Line> lines(const platform::PdfDocument &document);

} // namespace FieldSuggester
