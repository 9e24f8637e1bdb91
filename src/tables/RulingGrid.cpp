#include "tables/RulingGrid.h"

#include "tables/Continuation.h"
#include "tables/Tuning.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

namespace tables {

namespace {

using Line = RulingGrid::Line;

// Pairs of lines looked at for crossings, at most: a page of that much line art is a drawing.
// A grid has at least this many ruled positions each way: a table's least rows and columns.
constexpr std::size_t kMinimumPositions = tuning::kMinimumRowsPerTable + 1;

// Lines this close across are at one position; ends this close along them meet.
struct Tolerance {
    double samePosition;
    double meets;
};

Tolerance toleranceOf(const TextUnits &units)
{
    return {tuning::kSamePosition * units.em, tuning::kMeets * units.em};
}

bool crosses(const Line &horizontal, const Line &vertical, const Tolerance &t)
{
    return vertical.at >= horizontal.from - t.meets && vertical.at <= horizontal.to + t.meets &&
           horizontal.at >= vertical.from - t.meets && horizontal.at <= vertical.to + t.meets;
}

// Positions at one position as one, ascending.
std::vector<double> positions(std::vector<double> values, const Tolerance &t)
{
    std::sort(values.begin(), values.end());
    std::vector<double> result;
    for (const double v : values) {
        if (result.empty() || v - result.back() > t.samePosition)
            result.push_back(v);
    }
    return result;
}

// Whether a line at at (± one position) runs along past along; lines sorted by at.
bool covered(const std::vector<Line> &lines, double at, double along, const Tolerance &t)
{
    auto it = std::lower_bound(lines.begin(), lines.end(), at - t.samePosition,
                               [](const Line &line, double x) { return line.at < x; });
    for (; it != lines.end() && it->at <= at + t.samePosition; ++it) {
        if (along >= it->from - t.meets && along <= it->to + t.meets)
            return true;
    }
    return false;
}

// The index of the interval of edges (ascending) that holds value, clamped to the intervals.
std::size_t intervalOf(const std::vector<double> &edges, double value)
{
    const auto above = std::upper_bound(edges.begin() + 1, edges.end() - 1, value);
    return std::size_t(above - edges.begin()) - 1;
}

// Pieces of one cell in reading order: grouped into lines first (a piece joins the line whose
// first piece's centre lies within half the smaller height of its own), the lines top down, each
// left to right.
Piece cellText(std::vector<Piece> pieces)
{
    const auto down = [](const Piece &p) { return std::tuple(-p.midY(), p.minX, p.maxX); };
    std::sort(pieces.begin(), pieces.end(), [&](const Piece &a, const Piece &b) {
        return down(a) != down(b) ? down(a) < down(b) : tieBefore(a, b);
    });
    std::vector<std::vector<Piece>> lines;
    for (Piece &piece : pieces) {
        if (!lines.empty()) {
            const Piece &first = lines.back().front();
            if (std::abs(first.midY() - piece.midY()) <
                tuning::kRowTolerance * std::min(first.height(), piece.height())) {
                lines.back().push_back(std::move(piece));
                continue;
            }
        }
        lines.emplace_back().push_back(std::move(piece)); // a braced list would copy the piece
    }
    Piece cell;
    for (std::vector<Piece> &line : lines) {
        std::sort(line.begin(), line.end(), [](const Piece &a, const Piece &b) {
            const auto ka = std::tuple(a.minX, a.maxX, -a.midY());
            const auto kb = std::tuple(b.minX, b.maxX, -b.midY());
            return ka != kb ? ka < kb : tieBefore(a, b);
        });
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i == 0)
                appendLine(cell, line[i]);
            else
                appendToCell(cell, line[i]);
        }
    }
    return cell;
}

// The rows of one band between two rulings, from its pieces per column: one row, its cells'
// lines joined, unless two or more of its lines fill every column the band fills (rows the page
// did not rule apart); then each line is a row, and a line that only continues cells, leaving the
// first column empty, joins the row above.
CellGrid bandRows(const std::vector<std::vector<Piece>> &band)
{
    const std::size_t columns = band.size();
    std::vector<std::vector<std::vector<Piece>>> lines; // [line][column]
    std::vector<std::pair<double, double>> extents;     // each line's bottom and top
    for (std::size_t c = 0; c < columns; ++c) {
        for (const Piece &piece : band[c]) {
            const double middle = (piece.minY + piece.maxY) / 2;
            const double tolerance = tuning::kRowTolerance * (piece.maxY - piece.minY);
            std::size_t line = 0;
            while (line < extents.size() &&
                   std::abs((extents[line].first + extents[line].second) / 2 - middle) >= tolerance)
                ++line;
            if (line == lines.size()) {
                lines.emplace_back(columns);
                extents.push_back({piece.minY, piece.maxY});
            }
            lines[line][c].push_back(piece);
            extents[line].first = std::min(extents[line].first, piece.minY);
            extents[line].second = std::max(extents[line].second, piece.maxY);
        }
    }
    if (lines.empty()) {
        CellRow row;
        row.cells.resize(columns);
        return {row};
    }
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tuple(-extents[a].second, -extents[a].first, a) <
               std::tuple(-extents[b].second, -extents[b].first, b);
    });
    std::size_t full = 0;
    for (const auto &line : lines) {
        bool fills = true;
        for (std::size_t c = 0; c < columns; ++c)
            fills = fills && (band[c].empty() || !line[c].empty());
        full += fills ? 1 : 0;
    }
    if (full < 2) {
        CellRow row;
        row.top = extents[order.front()].second;
        row.bottom = extents[order.back()].first;
        for (std::size_t c = 0; c < columns; ++c)
            row.cells.push_back(cellText(band[c]));
        return {row};
    }
    CellGrid rows;
    for (const std::size_t line : order) {
        CellRow row;
        row.top = extents[line].second;
        row.bottom = extents[line].first;
        for (std::size_t c = 0; c < columns; ++c)
            row.cells.push_back(cellText(lines[line][c]));
        rows.push_back(std::move(row));
    }
    return joinContinuations(std::move(rows));
}

} // namespace

std::vector<RulingGrid::Line> collinearJoined(std::vector<RulingGrid::Line> lines, double same, double meets)
{
    // Lines at one position first, chained within same of each other: a page drawn at an angle, or
    // at a scale its numbers round, sets the pieces of one line a hair apart across, in no order
    // along it. Then each position's pieces along it.
    std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
        return std::tie(a.at, a.from, a.to) < std::tie(b.at, b.from, b.to);
    });
    std::vector<Line> joined;
    for (std::size_t start = 0; start < lines.size();) {
        std::size_t end = start + 1;
        while (end < lines.size() && lines[end].at - lines[end - 1].at <= same)
            ++end;
        std::sort(lines.begin() + std::ptrdiff_t(start), lines.begin() + std::ptrdiff_t(end),
                  [](const Line &a, const Line &b) {
                      return std::tie(a.from, a.to, a.at) < std::tie(b.from, b.to, b.at);
                  });
        const std::size_t first = joined.size();
        for (std::size_t i = start; i < end; ++i) {
            const Line &line = lines[i];
            if (joined.size() > first && line.from <= joined.back().to + meets) {
                joined.back().to = std::max(joined.back().to, line.to);
                continue;
            }
            joined.push_back(line);
        }
        start = end;
    }
    return joined;
}

bool RulingGrid::holds(const Piece &piece) const
{
    const double x = piece.midX(), y = piece.midY();
    return x > left() && x < right() && y < top() && y > bottom();
}

std::vector<RulingGrid> gridsOf(const std::vector<platform::PdfRuling> &rulings, const TextUnits &units)
{
    const Tolerance t = toleranceOf(units);
    std::vector<Line> horizontals, verticals;
    for (const platform::PdfRuling &ruling : rulings) {
        const QRectF &a = ruling.area;
        if (ruling.horizontal())
            horizontals.push_back({a.center().y(), a.left(), a.right()});
        else
            verticals.push_back({a.center().x(), a.top(), a.bottom()});
    }
    horizontals = collinearJoined(std::move(horizontals), t.samePosition, t.meets);
    verticals = collinearJoined(std::move(verticals), t.samePosition, t.meets);
    // A page of that much line art is a drawing, not a table.
    if (horizontals.size() * verticals.size() > tuning::kMostCrossings)
        return {};
    const std::size_t count = horizontals.size() + verticals.size();
    std::vector<std::size_t> parent(count);
    std::iota(parent.begin(), parent.end(), 0);
    for (std::size_t h = 0; h < horizontals.size(); ++h) {
        for (std::size_t v = 0; v < verticals.size(); ++v) {
            if (crosses(horizontals[h], verticals[v], t))
                parent[rootOf(parent, h)] = rootOf(parent, horizontals.size() + v);
        }
    }
    std::map<std::size_t, RulingGrid> components;
    for (std::size_t h = 0; h < horizontals.size(); ++h)
        components[rootOf(parent, h)].horizontals.push_back(horizontals[h]);
    for (std::size_t v = 0; v < verticals.size(); ++v)
        components[rootOf(parent, horizontals.size() + v)].verticals.push_back(verticals[v]);
    std::vector<RulingGrid> grids;
    for (auto &[key, grid] : components) {
        if (grid.horizontals.empty() || grid.verticals.empty())
            continue;
        std::vector<double> xs, ys;
        for (const Line &v : grid.verticals) {
            xs.push_back(v.at);
            ys.push_back(v.from);
            ys.push_back(v.to);
        }
        for (const Line &h : grid.horizontals) {
            ys.push_back(h.at);
            xs.push_back(h.from);
            xs.push_back(h.to);
        }
        // Only the outermost ends bound the grid; inner ends are no ruled positions.
        const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
        const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
        const double left = *minX, right = *maxX, bottom = *minY, top = *maxY;
        xs = {left, right};
        ys = {bottom, top};
        for (const Line &v : grid.verticals)
            xs.push_back(v.at);
        for (const Line &h : grid.horizontals)
            ys.push_back(h.at);
        grid.xs = positions(xs, t);
        grid.ys = positions(ys, t);
        std::reverse(grid.ys.begin(), grid.ys.end());
        if (grid.xs.size() >= kMinimumPositions && grid.ys.size() >= kMinimumPositions)
            grids.push_back(std::move(grid));
    }
    std::sort(grids.begin(), grids.end(),
              [](const RulingGrid &a, const RulingGrid &b) { return a.top() > b.top(); });
    return grids;
}

std::optional<CellGrid> gridCells(const RulingGrid &grid, const std::vector<Run> &runs,
                                  const TextUnits &units)
{
    const Tolerance t = toleranceOf(units);
    const std::size_t columns = grid.xs.size() - 1;
    const std::size_t bands = grid.ys.size() - 1;
    std::vector<double> downward(grid.ys.rbegin(), grid.ys.rend()); // ascending, for intervalOf
    // Where a cell's own rulings are missing, its text goes to the cell it spans from.
    std::vector<std::vector<std::size_t>> ownerColumn(bands, std::vector<std::size_t>(columns));
    std::vector<std::vector<std::size_t>> ownerBand(bands, std::vector<std::size_t>(columns));
    for (std::size_t b = 0; b < bands; ++b) {
        const double middle = (grid.ys[b] + grid.ys[b + 1]) / 2;
        for (std::size_t c = 0; c < columns; ++c)
            ownerColumn[b][c] =
                c > 0 && !covered(grid.verticals, grid.xs[c], middle, t) ? ownerColumn[b][c - 1] : c;
    }
    // The columns a band's cell spans, as [first, last].
    const auto spanIn = [&](std::size_t b, std::size_t c) {
        std::size_t last = c;
        while (last + 1 < columns && ownerColumn[b][last + 1] == ownerColumn[b][c])
            ++last;
        return std::pair(ownerColumn[b][c], last);
    };
    // A cell runs on into the band under it where no rule parts them and it spans the same columns
    // there: a cell over several columns that are ruled apart under it (a header over the headers
    // of its columns) ends at its band, ruled or not.
    for (std::size_t b = 0; b < bands; ++b) {
        for (std::size_t c = 0; c < columns; ++c) {
            const double centre = (grid.xs[c] + grid.xs[c + 1]) / 2;
            ownerBand[b][c] =
                b > 0 && !covered(grid.horizontals, grid.ys[b], centre, t) && spanIn(b, c) == spanIn(b - 1, c)
                    ? ownerBand[b - 1][c]
                    : b;
        }
    }
    // Pieces per band and the column each starts in.
    struct Placed {
        std::size_t band, column;
        Piece piece;
    };
    std::vector<Placed> placed;
    for (const Run &run : runs) {
        if (!grid.holds(run.whole))
            continue;
        const std::size_t fromBottom = intervalOf(downward, run.whole.midY());
        const std::size_t band = bands - 1 - fromBottom;
        const double middle = run.whole.midY();
        // A ruling between two words parts them; a word across one stays where it starts.
        std::size_t start = 0;
        for (std::size_t k = 1; k <= run.words.size(); ++k) {
            if (k < run.words.size()) {
                const double from = run.words[k - 1].maxX - units.columnGap(),
                             to = run.words[k].minX + units.columnGap();
                const bool ruled =
                    std::any_of(grid.verticals.begin(), grid.verticals.end(), [&](const Line &v) {
                        return v.at >= from && v.at <= to && middle >= v.from - t.meets &&
                               middle <= v.to + t.meets;
                    });
                if (!ruled)
                    continue;
            }
            const Piece piece =
                joinedPiece(run.words.begin() + std::ptrdiff_t(start), run.words.begin() + std::ptrdiff_t(k));
            placed.push_back({band, intervalOf(grid.xs, piece.minX + units.columnGap() / 2), piece});
            start = k;
        }
    }
    // Texts side by side in a cell the rulings leave open over several columns, each starting in
    // a column of its own, are that many cells (header cells whose borders are drawn at a slant):
    // each stays in its column. Otherwise the spanning cell holds them all.
    std::vector<std::vector<bool>> apart(bands, std::vector<bool>(columns, false)); // by owner
    std::vector<std::size_t> order(placed.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    const auto spanOf = [&](std::size_t i) {
        return std::tuple(placed[i].band, ownerColumn[placed[i].band][placed[i].column], placed[i].column, i);
    };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return spanOf(a) < spanOf(b); });
    for (std::size_t from = 0; from < order.size();) {
        const Placed &first = placed[order[from]];
        const std::size_t owner = ownerColumn[first.band][first.column];
        std::size_t to = from + 1;
        while (to < order.size() && placed[order[to]].band == first.band &&
               ownerColumn[first.band][placed[order[to]].column] == owner)
            ++to;
        // The pieces of one spanning cell, by the column each starts in (none to compare when all
        // start in one).
        const bool several = placed[order[to - 1]].column != first.column;
        for (std::size_t i = from; several && i < to && !apart[first.band][owner]; ++i) {
            for (std::size_t j = i + 1; j < to && !apart[first.band][owner]; ++j) {
                const Piece &a = placed[order[i]].piece, &b = placed[order[j]].piece;
                if (placed[order[i]].column == placed[order[j]].column)
                    continue;
                const double shared = std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY);
                apart[first.band][owner] = shared > tuning::kBeside * std::min(a.height(), b.height());
            }
        }
        from = to;
    }
    std::vector<std::vector<std::vector<Piece>>> pieces(bands, std::vector<std::vector<Piece>>(columns));
    for (Placed &p : placed) {
        const std::size_t owner = ownerColumn[p.band][p.column];
        const std::size_t column = apart[p.band][owner] ? p.column : owner;
        pieces[ownerBand[p.band][column]][column].push_back(std::move(p.piece));
    }
    // The page draws a cell where rulings close it on all four sides: its rows and columns are
    // the table's, empty or not (an empty first row, a column left blank). Strips no such cell
    // lies in (a frame's margin round the grid, a rule's end past the last vertical) are none,
    // unless text stands in them. (A double rule is one rule by now: DoubleRules.)
    std::vector<bool> drawnBand(bands, false), drawnColumn(columns, false);
    for (std::size_t b = 0; b < bands; ++b) {
        const double middle = (grid.ys[b] + grid.ys[b + 1]) / 2;
        for (std::size_t c = 0; c < columns; ++c) {
            const double centre = (grid.xs[c] + grid.xs[c + 1]) / 2;
            if (covered(grid.verticals, grid.xs[c], middle, t) &&
                covered(grid.verticals, grid.xs[c + 1], middle, t) &&
                covered(grid.horizontals, grid.ys[b], centre, t) &&
                covered(grid.horizontals, grid.ys[b + 1], centre, t)) {
                drawnBand[b] = true;
                drawnColumn[c] = true;
            }
        }
    }
    CellGrid rows;
    std::size_t rowsWithText = 0;
    std::vector<bool> used(columns, false);
    for (std::size_t b = 0; b < bands; ++b) {
        for (CellRow &row : bandRows(pieces[b])) {
            const std::size_t filled = row.filled();
            for (std::size_t c = 0; c < columns; ++c)
                used[c] = used[c] || !row.cells[c].text.isEmpty();
            if (filled == 0 && !drawnBand[b])
                continue;
            if (filled == 0) {
                row.top = grid.ys[b];
                row.bottom = grid.ys[b + 1];
            }
            rowsWithText += filled > 0 ? 1 : 0;
            rows.push_back(std::move(row));
        }
    }
    if (rowsWithText < 2 || std::count(used.begin(), used.end(), true) < 2)
        return std::nullopt;
    for (CellRow &row : rows) {
        std::vector<Piece> kept;
        for (std::size_t c = 0; c < columns; ++c)
            if (used[c] || drawnColumn[c])
                kept.push_back(std::move(row.cells[c]));
        row.cells = std::move(kept);
    }
    return rows;
}

} // namespace tables
