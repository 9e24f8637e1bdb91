// What every reading of a page must keep, whatever the page: nothing lost, and the same cells for
// the same page however it was made.
#pragma once

#include "tables/TableReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace tableinvariants {

// Every word of the page is in exactly one of a table's cells, the words outside the tables or the
// words drawing rules; no word outside the tables lies inside a table: between two of its rows that
// follow each other down the page, within their columns (a table that runs on into the next page
// column jumps back up there, and what stands beside that jump is no part of it).
inline void expectNothingLost(const tables::Reading &reading)
{
    std::vector<int> seen(reading.words.size(), 0);
    for (const tables::Table &table : reading.tables)
        for (const QList<tables::Cell> &row : table)
            for (const tables::Cell &cell : row)
                for (const int w : cell.words)
                    ++seen[std::size_t(w)];
    for (const int w : reading.outside)
        ++seen[std::size_t(w)];
    for (const int w : reading.rules)
        ++seen[std::size_t(w)];
    for (std::size_t w = 0; w < seen.size(); ++w)
        EXPECT_EQ(seen[w], 1) << "word " << reading.words[w].text.toStdString();
    struct Box {
        double left = std::numeric_limits<double>::max(), right = -left, top = -left, bottom = left;
        bool any = false;
    };
    for (const tables::Table &table : reading.tables) {
        std::vector<Box> rows;
        for (const QList<tables::Cell> &row : table) {
            Box box;
            for (const tables::Cell &cell : row) {
                for (const int w : cell.words) {
                    const tables::Word &word = reading.words[std::size_t(w)];
                    box.left = std::min(box.left, word.left);
                    box.right = std::max(box.right, word.right);
                    box.top = std::max(box.top, word.midY());
                    box.bottom = std::min(box.bottom, word.midY());
                    box.any = true;
                }
            }
            if (box.any)
                rows.push_back(box);
        }
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const Box &over = rows[r - 1], &under = rows[r];
            if (under.top > over.top)
                continue; // on up in the next page column
            const double left = std::min(over.left, under.left), right = std::max(over.right, under.right);
            for (const int w : reading.outside) {
                const tables::Word &word = reading.words[std::size_t(w)];
                const bool inside = word.midX() > left && word.midX() < right && word.midY() < over.top &&
                                    word.midY() > under.bottom;
                EXPECT_FALSE(inside) << "\"" << word.text.toStdString() << "\" left out inside a table";
            }
        }
    }
}

// The tables' cells, texts and numbers.
using Cells = std::vector<QList<QList<std::pair<QString, QString>>>>;
inline Cells cellsOf(const tables::Reading &reading)
{
    Cells cells;
    for (const tables::Table &table : reading.tables) {
        QList<QList<std::pair<QString, QString>>> rows;
        for (const QList<tables::Cell> &row : table) {
            QList<std::pair<QString, QString>> line;
            for (const tables::Cell &cell : row)
                line.append({cell.text, cell.number.value_or(QString())});
            rows.append(line);
        }
        cells.push_back(rows);
    }
    return cells;
}

inline std::string shown(const Cells &cells)
{
    QString text;
    for (const auto &table : cells) {
        text += QStringLiteral("\n  --");
        for (const auto &row : table) {
            QStringList line;
            for (const auto &[cell, number] : row)
                line << cell;
            text += QStringLiteral("\n  [") + line.join(QStringLiteral(" | ")) + QLatin1Char(']');
        }
    }
    return text.toStdString();
}

} // namespace tableinvariants
