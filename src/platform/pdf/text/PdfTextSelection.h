// Text selection over a page's characters in reading order (PdfPage::readingCharacters): where
// between two characters a point falls, and the selected run cut into one selection per text
// line. Pure functions over page-space values.
#pragma once

#include "platform/pdf/PdfSelection.h"
#include "platform/pdf/PdfTextChar.h"

#include <QPointF>
#include <QString>

#include <vector>

namespace platform {

// A place between two characters of a page: offset 0 is before the first, size() after the last.
struct TextPosition {
    int page = -1;
    int offset = 0;

    bool operator==(const TextPosition &) const = default;
    bool operator<(const TextPosition &other) const
    {
        return page != other.page ? page < other.page : offset < other.offset;
    }
};

// The offset nearest to point: the character under it (or else the closest one), before it when
// the point lies on the half its line reads from (the left half of an upright left-to-right
// character, the right half of a right-to-left one, the upper half of one set downwards), after
// it otherwise; beyond either end of that character's line (PdfTextChar::line), the line's start
// or end as the line reads. 0 for a page without text.
int textOffsetAt(const std::vector<PdfTextChar> &chars, QPointF point);

// Characters [from, to) of page, one selection per text line (PdfTextChar::line), in reading order;
// a line's rect covers its characters' boxes.
std::vector<PdfSelection> selectionLines(const std::vector<PdfTextChar> &chars, int from, int to, int page);

// A gap between two pieces of one row wider than this many word spaces parts cells: the row's
// widest word space, or kNominalWordSpace of the text's size where the row has none.
inline constexpr double kCellGapWordSpaces = 2;
inline constexpr double kNominalWordSpace = 0.25;

// Characters [from, to) of a page's reading characters as text to copy: a row of the page's text
// (PdfTextChar::row) is one line, as the page shows it, wherever the reader parted it in pieces.
// Pieces of a row that follow each other are joined by a tab where the gap between them is wider
// than kCellGapWordSpaces word spaces (a table row's cells), else by a space (a justified line cut
// after a sentence); rows follow each other on lines of their own. Nothing but word spaces
// selected: empty.
QString copiedText(const std::vector<PdfTextChar> &chars, int from, int to);

} // namespace platform
