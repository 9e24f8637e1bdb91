// The table reader: the tables of one page as a person reads them, rows of cells with their numbers,
// for the Excel export. It reads only the geometry of the page's text and of the lines it draws.
//
// The pipeline, in the order the code runs it (read() in TableReader.cpp), each stage a file of this
// folder:
//  1. Words (PageWords): the lines of the PDF layer's one page-text reader (PageTextReader) cut
//     into words in reading order as the page is shown: its /Rotate applied (DisplayedPage), and
//     turned further where most of its text runs up, down or upside down (a table set on its side
//     without /Rotate), each line read in its own direction, a line set across the page's lines (a
//     header cell turned by 90°) or at a slant (by 45°) one word. A page whose text is an OCR
//     layer over a scanned image (most of its glyphs invisible, on the image) has its rules only in
//     the image's pixels: the PDF layer finds the long rules there, and the edges of rows shaded in
//     their place, along the slant the page's text is read at (PageScan), and they join the
//     page's drawn rulings in the same frame, so a grid a scan draws reads as a drawn one, a
//     cell's wrapped lines in its cell.
//  2. Rules, on the whole page: rules drawn with characters become rulings, and a bar in a column
//     of text stays a cell (TextRules); a rule drawn twice is one (DoubleRules). Ruled grids are
//     found among the page's rulings (RulingGrid) before the page is cut into regions.
//  3. Regions (Regions): recursive X-Y cuts along white strips that run on through running text (a
//     page's columns) or beside running text in a size of its own (a margin note), so a table in
//     one page column is read apart from the prose beside it.
//  4. In each region, top down:
//     - runs and rows (TableRuns): each line's words joined into runs, never inside a value, a
//       scan's text measured against its own word space (WordSpacing); runs at one height make rows. The runs
//       a ruled grid holds make its cells (RulingGrid).
//     - candidate tables (TableBlocks::tablesOf): consecutive rows of several runs, with the lines
//       of tall cells among them, parted at headings, text beside the table, wide gaps (a single
//       header or totals row set off by one stays) and totals blocks under a rule.
//     - lines over the header (LinesOverHeader): a candidate's first lines that stand over a full
//       header and read across the columns of the body under it (a statement's account lines,
//       however many, left to right or right to left) are none of it, read before its columns so
//       they join none.
//     - columns (AlignedColumns): how the text lines up, the gaps running down the table and the
//       edges its rows share, digit groups kept one value; the lines of a short paragraph over it
//       are none of its cells.
//     - tables side by side (SideBySide): a candidate's lines parted into the tables set beside each
//       other, before each makes its own rows.
//     - rows (TableBlocks::finishedTables, RowBands, Continuation): the lines joined into rows
//       (wrapped cells, labels spanning rows, rules between groups), the heading over a table and
//       the lines under it left out, section rows kept, label/value blocks and prose parted off.
//     - cells (TableCells, CellNumber): each cell's text, and its number read with its column.
//     A region's tables stand top down (tables side by side where the highest of them starts),
//     regions in the order of their cuts: over a cut, its left side, its right side, under it.
//  5. Page furniture (PageFurniture, ChartAxes), on the page's tables together: a letterhead's or a
//     footer's blocks set side by side (read from where the table stands against the rest of the
//     page's text, its number of rows and the kinds of its cells' texts), a chart's tick numbers
//     with its legend or second axis (read from the number cells lined up on one edge, their heights
//     and values), a blank form (read from the horizontal rulings after each text) are no tables:
//     their words stay outside.
//  6. Tables running on into the next page column, their header repeated there, are joined into
//     one (RunOnTables).
//
// Its contract:
//  - Nothing is lost: every word of the page is in exactly one of a table's cells, the words outside
//    the tables, or the words that draw rules; no word outside the tables lies between two rows of
//    a table.
//  - The result depends on the page as shown, not on how it was made: the same for any order of
//    the engine's lines and rulings, for the page moved or scaled (every threshold is a share of the
//    text's own units, TextUnits and Tuning.h), and for the page turned with /Rotate and its content
//    turned to match. Every ordering is a strict weak ordering on geometry, ties broken by text.
//  - The cost: sorting the glyphs, words, runs, rows and columns, O(n log n) in the page's words, is
//    most of it, and every stage's scans are linear in what it reads: the page-text reader's slant
//    (the median of the leaning glyphs' slants, each glyph measured once more in its frame only
//    when the page leans), the rules drawn with characters and the double rules, the regions, each
//    region's runs, rows, candidate tables, the lines over a header (the columns of at most
//    kHeaderBodyRows rows under each of at most kLinesOverHeader lines that hold more runs than
//    every line over them, and the lines over each), columns, tables side by side (the strips between one
//    candidate's columns), rows and cells, a scan's image (on a page that is one only: decoded
//    once at 14–28 pixels to its text's size, 100–200 dpi under 10-point text, then a few passes
//    over its pixels each way, a top-hat filter that keeps only thin lines and the runs of ink
//    along each line of each direction), the furniture (a chart's number cells sorted by their
//    edge and height; each table's box against the words outside it, which stop at the first word
//    beyond it) and the tables run on (every pair of the page's tables, joined one pair at a time:
//    cubic in the tables, not in the words). A few steps pair what they compare and are quadratic in
//    it, not in the page: the white strips a gutter may be with the rows they run through and the
//    words on a row's two sides of one (Regions), a line that looks justified with the words of the
//    lines over and under it (TableRuns), every horizontal ruling with every vertical one
//    (RulingGrid, none past kMostCrossings) and each piece with its band's lines, the raised marks
//    of a row with its runs (TableRuns), the columns one row alone uses (AlignedColumns). Measured
//    (bench table_3200_rows: one page of 3,200 rows of five columns, 16,000 cells): about 1 G
//    instructions a read, a third of them MuPDF making the page's structured text; 0.5–0.7 s a read on
//    8 cores shared at load 20–29, 8–17 times MuPDF's structured text of the page alone, and 5–6
//    times on a quiet machine (bench/README.md). A scanned page of 1,300 × 1,700 pixels read for
//    its rules: about 100 ms more, most of it the pixel passes; a page without such an image costs
//    nothing more.
//  - It stops after every stage, after each region's runs and between a region's tables, when
//    cancelled: the answer is then none.
//
// Pure functions; any thread may call them.
#pragma once

#include "tables/PageText.h"
#include "tables/Table.h"
#include "tables/Word.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tables {

// Answers true once the caller no longer wants the result.
using Cancelled = std::function<bool()>;

// The page's tables; none when cancelled.
std::optional<Reading> read(const PageText &page, const Cancelled &cancelled = {});
// The same from the second stage on: words as PageWords gives them, rulings as the page is shown.
std::optional<Reading> read(std::vector<Word> words, std::vector<platform::PdfRuling> rulings,
                            const Cancelled &cancelled = {});

// The cells' texts.
QList<QStringList> texts(const Table &table);

} // namespace tables
