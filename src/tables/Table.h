// What the table reader makes of a page's words: cells, rows of them, tables, a page read. Every stage of the
// reader and everything after it reads tables in these terms.
#pragma once

#include "tables/Word.h"
#include "tables/WordIndices.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace tables {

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

// A page read: its words and the tables they make.
struct Reading {
    std::vector<Word> words;   // the page's words, in reading order
    std::vector<Table> tables; // in reading order: regions as they come, each top down
    std::vector<int> outside;  // the words in no table
    std::vector<int> rules;    // the words that draw rules or leaders
};

} // namespace tables
