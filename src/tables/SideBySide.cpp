#include "tables/SideBySide.h"

#include "tables/CellNumber.h"
#include "tables/ProseBlock.h"
#include "tables/RulingGrid.h"
#include "tables/Tuning.h"

#include <algorithm>
#include <optional>

namespace tables {

namespace {

// The horizontal rules over the lines' heights, pieces drawn end to end joined into one (a border
// drawn cell by cell), left to right in each, by height.
std::vector<Span> rulesOver(const CellGrid &grid, const std::vector<platform::PdfRuling> &rulings,
                            const TextUnits &units)
{
    const double top = grid.front().top + units.em, bottom = grid.back().bottom - units.em;
    std::vector<RulingGrid::Line> lines;
    for (const platform::PdfRuling &ruling : rulings) {
        const QRectF &a = ruling.area;
        if (ruling.horizontal() && a.center().y() <= top && a.center().y() >= bottom)
            lines.push_back({a.center().y(), a.left(), a.right()});
    }
    std::vector<Span> rules;
    for (const RulingGrid::Line &line :
         collinearJoined(std::move(lines), tuning::kSamePosition * units.em, tuning::kMeets * units.em))
        rules.push_back({line.from, line.to});
    return rules;
}

class Sides {
public:
    Sides(const CellGrid &grid, const std::vector<platform::PdfRuling> &rulings, const TextUnits &units)
        : m_grid(grid), m_width(grid.front().cells.size()), m_extents(m_width), m_strips(m_width, 0),
          m_rules(rulesOver(grid, rulings, units)), m_gap(units.columnGap())
    {
        for (const CellRow &row : grid) {
            for (std::size_t c = 0; c < m_width; ++c) {
                const Piece &cell = row.cells[c];
                if (cell.text.isEmpty())
                    continue;
                m_extents[c] = m_extents[c] ? Span{std::min(m_extents[c]->lo, cell.minX),
                                                   std::max(m_extents[c]->hi, cell.maxX)}
                                            : Span{cell.minX, cell.maxX};
            }
        }
        for (std::size_t c = 1; c < m_width; ++c) {
            if (m_extents[c - 1] && m_extents[c])
                m_strips[c] = std::max(0.0, m_extents[c]->lo - m_extents[c - 1]->hi);
        }
    }

    // The first column where a second table starts; none when the table is one.
    std::optional<std::size_t> split() const
    {
        // Label/value pairs start where their labels do: text before the first column of labels
        // (an address beside an invoice's "Fakturanummer:") is beside them, not their first column.
        for (std::size_t k = 0; k + 1 < m_width; ++k) {
            if (!colonLabels(k))
                continue;
            if (k > 0)
                return k;
            break;
        }
        // Each side has two columns at least.
        const auto least = std::size_t(tuning::kMinimumSharedColumns);
        if (m_width < 2 * least || !labels(0))
            return std::nullopt;
        for (std::size_t k = least; k + least <= m_width; ++k) {
            if (!m_extents[k - 1] || !m_extents[k] || !labels(k))
                continue;
            const double lo = m_extents[k - 1]->hi, hi = m_extents[k]->lo;
            if (hi <= lo)
                continue;
            const bool across = std::any_of(m_rules.begin(), m_rules.end(), [&](const Span &rule) {
                return rule.lo < lo - m_gap && rule.hi > hi + m_gap;
            });
            if (across)
                continue;
            // A rule that ends in the strip, from a side's column beside it on.
            const bool endsIn = std::any_of(m_rules.begin(), m_rules.end(), [&](const Span &rule) {
                return (rule.hi > lo - m_gap && rule.hi < hi + m_gap && rule.lo < m_extents[k - 1]->lo) ||
                       (rule.lo > lo - m_gap && rule.lo < hi + m_gap && rule.hi > m_extents[k]->hi);
            });
            double others = 0;
            for (std::size_t j = 1; j < m_width; ++j) {
                if (j != k)
                    others = std::max(others, m_strips[j]);
            }
            // Label/value pairs set several to a line are one block however far apart: only a
            // rule or prose parts them.
            const bool pairs = colonLabels(0) && colonLabels(k);
            if (endsIn || (!pairs && m_strips[k] > tuning::kSideBySide * others) || proseBeside(k))
                return k;
        }
        return std::nullopt;
    }

private:
    // Whether the columns before k, or those from k on, read as running text or a list: a text box
    // beside a table.
    bool proseBeside(std::size_t k) const
    {
        std::size_t left = 0, right = 0; // lines with text on each side
        for (const CellRow &row : m_grid) {
            const auto filled = [&](std::size_t from, std::size_t to) {
                return std::any_of(row.cells.begin() + std::ptrdiff_t(from), row.cells.begin() + std::ptrdiff_t(to),
                                   [](const Piece &cell) { return !cell.text.isEmpty(); });
            };
            left += filled(0, k) ? 1 : 0;
            right += filled(k, m_width) ? 1 : 0;
        }
        return (left >= tuning::kMinimumRowsPerTable && isProse(m_grid, 0, k)) ||
               (right >= tuning::kMinimumRowsPerTable && isProse(m_grid, k, m_width));
    }

    // A column of the labels of label/value pairs: each of its cells in a line of several cells ends
    // with a colon, in two lines at least (a line of one cell, a title over the pairs, is none of
    // them).
    bool colonLabels(std::size_t c) const
    {
        std::size_t filled = 0;
        for (const CellRow &row : m_grid) {
            const QString &text = row.cells[c].text;
            if (text.isEmpty() || row.filled() < tuning::kMinimumRunsPerRow)
                continue;
            if (!text.endsWith(QLatin1Char(':')))
                return false;
            ++filled;
        }
        return filled >= std::size_t(tuning::kMinimumRowsPerTable);
    }

    // A column of labels: most of its cells under its first line hold no number (a value broken
    // over two lines leaves a number on the second), text in two lines at least.
    bool labels(std::size_t c) const
    {
        std::size_t filled = 0, numbers = 0;
        for (std::size_t r = 0; r < m_grid.size(); ++r) {
            const Piece &cell = m_grid[r].cells[c];
            if (cell.text.isEmpty())
                continue;
            ++filled;
            numbers += r > 0 && CellNumber::read(cell.numberText).isNumber() ? 1 : 0;
        }
        return filled >= std::size_t(tuning::kMinimumRowsPerTable) && 2 * numbers < filled;
    }

    const CellGrid &m_grid;
    std::size_t m_width;
    std::vector<std::optional<Span>> m_extents;
    std::vector<double> m_strips; // m_strips[k]: between columns k - 1 and k
    std::vector<Span> m_rules;
    double m_gap;
};

} // namespace

std::vector<CellGrid> sideBySide(CellGrid grid, const std::vector<platform::PdfRuling> &rulings,
                                 const TextUnits &units)
{
    std::vector<CellGrid> tables;
    while (!grid.empty()) {
        const std::optional<std::size_t> k = Sides(grid, rulings, units).split();
        if (!k)
            break;
        CellGrid left = grid;
        for (std::size_t r = 0; r < grid.size(); ++r) {
            left[r].cells.erase(left[r].cells.begin() + std::ptrdiff_t(*k), left[r].cells.end());
            grid[r].cells.erase(grid[r].cells.begin(), grid[r].cells.begin() + std::ptrdiff_t(*k));
        }
        // Each table its own lines: one side's may end before the other's.
        std::erase_if(left, [](const CellRow &row) { return row.filled() == 0; });
        std::erase_if(grid, [](const CellRow &row) { return row.filled() == 0; });
        tables.push_back(std::move(left));
    }
    if (!grid.empty())
        tables.push_back(std::move(grid));
    return tables;
}

} // namespace tables
