// The table reader: the tables of one page as a person reads them, rows of cells with their numbers,
// for the Excel export. It reads only the geometry of the page's text and of the lines it draws.
//
// The pipeline, each stage a file of this folder:
//  1. Words (PageWords): the page's words in reading order as the page is shown: its /Rotate
//     applied (DisplayedPage), and turned further where most of its text runs up, down or upside
//     down (a table set on its side without /Rotate), each line read in its own direction, a line
//     set across the page's lines (a header cell turned by 90°) or at a slant (by 45°) one word. Rules drawn with characters become rulings
//     (TextRules); a rule drawn twice, its lines closer than a line of text with none between, is
//     one (DoubleRules), and the rules that end at it meet it.
//  2. Regions (Regions): recursive X-Y cuts along white strips that run on through running text (a
//     page's columns), so a table in one page column is read apart from the prose beside it.
//  3. Rows (TableRuns, TableBlocks, RowBands, Continuation): each line's words joined into runs;
//     runs at one height make rows; consecutive rows of several runs, with the lines of tall cells
//     and section rows among them, make a table; the lines of a table make its rows (wrapped cells,
//     a wrapped last line, rules between groups of rows), and blocks whose columns differ are
//     tables of their own.
//  4. Columns (AlignedColumns; RulingGrid where the page rules a grid): how the text lines up and
//     the gaps running down the table; the lines of a short paragraph over it are none of its cells. Tables side by side come apart here (SideBySide), where
//     their rules end between them, before each makes its own rows from its lines.
//  5. Cells (TableCells, CellNumber): each cell's text, and its number read with its column.
//
// Its contract:
//  - Nothing is lost: every word of the page is in exactly one of a table's cells, the words outside
//    the tables, or the words that draw rules; no word outside the tables lies between two rows of
//    a table.
//  - The result depends on the page as shown, not on how it was made: the same for any order of
//    the engine's lines, for the page moved or scaled (every threshold is a share of the text's own
//    units, TextUnits and Tuning.h), and for the page turned with /Rotate and its content turned to
//    match. Every ordering is a strict weak ordering on geometry, ties broken by text.
//  - The work is O(n log n) in the page's words, and stops between stages when cancelled.
//
// Pure functions; any thread may call them.
#pragma once

#include "tables/PageText.h"
#include "tables/Word.h"
#include "tables/WordIndices.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tables {

// Answers true once the caller no longer wants the result.
using Cancelled = std::function<bool()>;

// One cell of a table: its text as printed and, when it holds one, its number as a spreadsheet cell
// writes it (a raised mark after the digits left out); and the page's words it holds.
struct Cell {
    QString text;
    std::optional<QString> number;
    WordIndices words;

    // The same text and number, whatever words they came from.
    bool operator==(const Cell &other) const { return text == other.text && number == other.number; }
};

// A table row by row, every row with one cell per column.
using Table = QList<QList<Cell>>;

struct Reading {
    std::vector<Word> words;        // the page's words, in reading order
    std::vector<Table> tables;      // in reading order: regions as they come, each top down
    std::vector<int> outside;       // the words in no table
    std::vector<int> rules;         // the words that draw rules or leaders
};

// The page's tables; none when cancelled.
std::optional<Reading> read(const PageText &page, const Cancelled &cancelled = {});
// The same from the second stage on: words as PageWords gives them, rulings as the page is shown.
std::optional<Reading> read(std::vector<Word> words, std::vector<platform::PdfRuling> rulings,
                            const Cancelled &cancelled = {});

// The cells' texts.
QList<QStringList> texts(const Table &table);

} // namespace tables
