// What the table reader builds cells of: pieces of text (a word, a run of words, a cell's text) with
// their extent and the page's words they hold, runs (the text of one line between two wide gaps),
// rows of runs and tables of rows, and the rows of cells a table becomes. Coordinates as the page is
// shown (Word).
#pragma once

#include "tables/TextUnits.h"
#include "tables/Word.h"
#include "tables/WordIndices.h"

#include <QString>

#include <vector>

namespace tables {

// Words, or runs, or a cell's text, with their extent.
struct Piece {
    QString text;
    QString numberText; // without raised marks
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
    double fontSize = 0;
    bool attached = false; // follows the piece before it with no space between
    // Belongs to one value with the piece before it (digit groups, a unit after a number): only a
    // ruling parts digit groups; a ruling or the table's aligned edges part a number and its unit.
    bool sameValue = false;
    bool upright = true;      // its words are set along the page's lines
    int turns = 0;            // else the quarter turns of their reading direction (Word::turns)
    bool runningText = false; // holds a line of running text (RunningText)
    bool paragraph = false;   // a run: a line of a paragraph over the table, in none of its cells
    WordIndices words;        // the page's words it holds

    double midX() const { return (minX + maxX) / 2; }
    double midY() const { return (minY + maxY) / 2; }
    double height() const { return maxY - minY; }
};

// A run with the words it was joined from, left to right.
struct Run {
    Piece whole;
    std::vector<Piece> words;
    double scanSpace = 0; // its line's word space when it is a scan's text (WordSpacing); 0 when typeset
};

using Row = std::vector<Run>;
// Rows that may make a table, top down.
using Candidate = std::vector<Row>;

// One row of a table's cells, with the vertical extent of what went into it.
struct CellRow {
    std::vector<Piece> cells;
    double top = 0;
    double bottom = 0;
    bool crosses = false; // holds text that reaches over a gap the table's other rows leave open
    bool alone = false;   // holds text in a column between two others that no other row uses
    bool spread = false;  // holds text centred over several columns (a header spread over them)
    bool underlined = false; // such text with a rule of its own under it (\cmidrule)
    bool section = false; // a section row: one cell, in the first column, between rows of the table
    int lines = 1;        // the lines of text joined into it

    // The number of cells that hold text.
    std::size_t filled() const;
    // Whether this row fills only columns other fills, and fewer of them: it may continue other's
    // cells, as the lines of a cell wrapped beside cells of one line do.
    bool fillsPartOf(const CellRow &other) const;
};

using CellGrid = std::vector<CellRow>;

// A closed interval [lo, hi] of x.
struct Span {
    double lo = 0;
    double hi = 0;

    bool operator==(const Span &) const = default;
};

// Orders pieces alike in their geometry: by their first words (whose order PageWords fixes from the
// page's geometry alone), then by their texts.
bool tieBefore(const Piece &a, const Piece &b);

// The pieces [first, last) as one, joined with a space unless attached.
Piece joinedPiece(std::vector<Piece>::const_iterator first, std::vector<Piece>::const_iterator last);
// A cell's text grown by piece, one space between.
void appendToCell(Piece &cell, const Piece &piece);
void appendToCell(Piece &cell, Piece &&piece);
// A cell's text grown by the line below it: one space between, none after a value broken at its
// hyphen or slash ("2026-" over "1001"); a word hyphenated at the line's end joins without its
// hyphen ("kollektiv-" over "trafik"), a compound's shared part before a connective keeps it and
// the space ("gång-" over "och cykelväg"). TableRows.BrokenValuesJoinWithoutASpace
void appendLine(Piece &cell, const Piece &line);

// The root of i's set among sets joined by parent links, the path halved on the way.
std::size_t rootOf(std::vector<std::size_t> &parent, std::size_t i);

// The ranges covered, left to right, each one where no more than gap parts them.
std::vector<Span> mergedExtents(std::vector<Span> extents, double gap);
// Whether [lo, hi] reaches over a gap between two covered ranges, past both of its ends by more
// than gap: cells set edge to edge (no padding) touch without reaching over.
bool reachesOver(double lo, double hi, double gapLo, double gapHi, double gap);
bool bridges(double lo, double hi, const std::vector<Span> &covered, double gap);
// Whether [lo, hi] is centred on the covered ranges it overlaps.
bool centredOn(double lo, double hi, const std::vector<Span> &covered);

} // namespace tables
