// Finds the signature blocks of a contract in its text and proposes a field above each label: a
// signature field over a signature line, a date field over a date label, a text field over a
// name clarification. Fixed word lists and geometric rules only; it knows nothing of parties or
// drafts. Lines and fields are in page space (points, origin bottom-left, y up); "above" and "to
// the right" are judged as the label reads, so a label set upright on a page shown turned gets its
// field above it as the reader sees it (on a line read left to right, a larger y).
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
    // The way the line reads in page space, to the nearest quarter turn counter-clockwise
    // (PageTextLine::quarterTurns): 0 along x, 1 upwards (as on a page shown turned a quarter
    // clockwise), 2 upside down, 3 downwards. Lines read one way never bound the fields of labels
    // read another.
    int quarterTurns = 0;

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

// The text lines of one page inside its crop box, as the page-text reader reads them: the lines
// of the way most of its text reads first, each way's rows from the top down as it reads. Text on
// one row stands apart as separate lines where a wide gap separates it, also a gap filled with
// blanks, so two labels side by side are two lines however the page wrote them. Reads the
// document: call it off the GUI thread.
QList<Line> pageLines(const platform::PdfPage &page, int pageIndex);
// Every page's lines, page by page.
QList<Line> lines(const platform::PdfDocument &document);

} // namespace FieldSuggester
