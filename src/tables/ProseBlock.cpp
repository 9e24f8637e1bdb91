#include "tables/ProseBlock.h"

#include "tables/CellNumber.h"
#include "tables/Tuning.h"

#include <QRegularExpression>

#include <algorithm>

namespace tables {

namespace {

bool isProseCell(const Piece &cell, double columnWidth)
{
    return cell.runningText && cell.maxX - cell.minX >= tuning::kProseFill * columnWidth;
}

// The marker of a list item: a number or a letter with a point or a parenthesis ("3.", "b)",
// "iv."), or a bullet (a dot, a circle, a square, a triangle, a dash or a star).
bool isListMarker(const QString &text)
{
    // No marker is longer ("viii."), and one of several characters ends with its point or
    // parenthesis (before a line break the pattern's end lets pass): most cells need no match.
    if (text.size() > 5)
        return false;
    if (text.size() > 1 && !QStringView(u".)\n").contains(text.back()))
        return false;
    static const QRegularExpression marker(
        QStringLiteral("^(\\d{1,3}|[A-Za-z]|[ivxIVX]{1,4})[.)]$|^[\u2022\u2023\u2043\u2013\u00b7\u2219\u25aa\u25a0\u25a1\u25cf\u25cb\u25e6\u25ba\u25b8\u27a2*-]$"));
    return marker.match(text).hasMatch();
}

} // namespace

bool isProse(const CellGrid &grid, std::size_t from, std::size_t to)
{
    const std::size_t width = std::min(grid.front().cells.size(), to);
    int proseColumns = 0, markerColumns = 0, used = 0, textColumns = 0;
    for (std::size_t c = from; c < width; ++c) {
        double left = 0, right = 0;
        bool any = false;
        for (const CellRow &row : grid) {
            const Piece &cell = row.cells[c];
            if (cell.text.isEmpty())
                continue;
            left = any ? std::min(left, cell.minX) : cell.minX;
            right = any ? std::max(right, cell.maxX) : cell.maxX;
            any = true;
        }
        // Each count only where what came before leaves the column undecided: a side of a wide
        // table is weighed at every place it may part.
        int cells = 0, prose = 0;
        for (const CellRow &row : grid) {
            const Piece &cell = row.cells[c];
            if (cell.text.isEmpty())
                continue;
            ++cells;
            prose += isProseCell(cell, right - left) ? 1 : 0;
        }
        if (cells == 0)
            continue;
        ++used;
        const auto every = [&](auto holds) {
            return std::all_of(grid.begin(), grid.end(), [&](const CellRow &row) {
                const Piece &cell = row.cells[c];
                return cell.text.isEmpty() || holds(cell);
            });
        };
        if (prose >= tuning::kProseShare * cells)
            ++proseColumns;
        else if (every([](const Piece &cell) { return isListMarker(cell.text); }))
            ++markerColumns;
        else if (every([](const Piece &cell) { return !CellNumber::read(cell.numberText).isNumber(); }))
            ++textColumns;
    }
    // A list: its markers (numbers, letters, bullets) beside its items.
    if (markerColumns >= 1 && proseColumns >= 1 && proseColumns + markerColumns == used)
        return true;
    if (markerColumns >= 1 && proseColumns + textColumns == 1 && markerColumns + 1 == used)
        return true;
    return proseColumns >= tuning::kProseColumns;
}

} // namespace tables
