// What table detection builds cells of: words as the page sets them, joined into runs (the text
// of one row between two wide gaps), rows of runs and tables of rows. Internal to table detection.
#pragma once

#include "tables/TableDetection.h"
#include "pdf/PDFTextLine.h"
#include "pdf/PDFTextWord.h"
#include "platform/pdf/PdfRuling.h"

#include <QString>

#include <vector>

namespace PDFTools::detail {

// Texts less than this far apart (points) are in one column.
inline constexpr double kColumnGap = 1.0;
// Columns stand at least this far apart (points): a row's words closer than that are one run.
inline constexpr double kMinimumCut = 3.0;

// Words, or runs, with their text and extent.
struct Piece {
    QString text;
    QString numberText; // without superscripts
    double minX = 0;
    double maxX = 0;
    bool attached = false; // follows the piece before it with no space between
    double minY = 0;
    double maxY = 0;
    double fontSize = 0;
    // Belongs to one value with the piece before it (digit groups, a unit after a number): only a
    // ruling or the table's aligned edges part them.
    bool sameValue = false;
};

// A run with the words it was joined from, left to right.
struct Run {
    PDFTextLine line;
    std::vector<Piece> words;
};

using Row = std::vector<Run>;
using Table = std::vector<Row>;

// One row of a table's cells, with the vertical extent of what went into it.
struct CellRow {
    std::vector<Piece> cells;
    double top = 0;
    double bottom = 0;
    bool crosses = false; // holds text that reaches over a gap the table's other rows leave open
    bool alone = false;   // holds text in a column between two others that no other row uses
    bool spread = false;  // holds text centred over several columns (a header spread over them)

    // The number of cells that hold text.
    std::size_t filled() const;
    // Whether this row fills only columns other fills, and fewer of them: it may continue other's
    // cells, as the lines of a cell wrapped beside cells of one line do.
    bool fillsPartOf(const CellRow &other) const;
};

using CellGrid = std::vector<CellRow>;

inline double midX(const PDFTextLine &run)
{
    return run.x + run.width / 2;
}
inline double midY(const PDFTextLine &run)
{
    return run.y + run.height / 2;
}
inline double maxX(const PDFTextLine &run)
{
    return run.x + run.width;
}

// The pieces [first, last) as one, joined with a space unless attached.
Piece joinedPiece(std::vector<Piece>::const_iterator first, std::vector<Piece>::const_iterator last);
// A run of words, superscripts marked out of its number.
Run runOf(std::vector<Piece> words);
// A cell's text grown by piece, one space between.
void appendToCell(Piece &cell, const Piece &piece);
// A cell's text grown by the line below it: one space between, none after a value broken at its
// hyphen or slash ("2026-" over "1001").
void appendLine(Piece &cell, const Piece &line);

// Each engine line's words, left to right, joined while the gap to the next is at most the row's
// cut, and always where they make one value, unless a vertical ruling stands between them.
std::vector<Run> runsOf(const std::vector<PDFTextWord> &words,
                        const std::vector<platform::PdfRuling> &rulings = {});
std::vector<Run> runsOf(const std::vector<PDFTextLine> &lines);

// The middle of values, the upper one of two; 0 without any.
double medianOf(std::vector<double> values);

// The root of i's set among sets joined by parent links, the path halved on the way.
std::size_t rootOf(std::vector<std::size_t> &parent, std::size_t i);

// The ranges covered, left to right, each one where less than a column gap parts them.
std::vector<ColumnBand> mergedExtents(std::vector<ColumnBand> extents);
// Whether [lo, hi] reaches over a gap between two covered ranges, past both of its ends by more
// than a column gap: cells set edge to edge (no padding) touch without reaching over.
bool reachesOver(double lo, double hi, double gapLo, double gapHi);
bool bridges(double lo, double hi, const std::vector<ColumnBand> &covered);
// Whether [lo, hi] is centred on the covered ranges it overlaps, within kCentred of their width.
bool centredOn(double lo, double hi, const std::vector<ColumnBand> &covered);

// Runs top down, in rows of runs whose vertical centres lie within half the smaller height of the
// row's first; each row left to right.
std::vector<Row> rowsOf(std::vector<Run> runs);
// A small raised run (a footnote mark, an exponent) joins the run it belongs to.
void foldSuperscripts(Row &row);

} // namespace PDFTools::detail
