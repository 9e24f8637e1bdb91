/*
 * Finds axis ticks by gathering number cells from the tables and from the loose text around them,
 * then searching for evenly stepped runs along shared edges. Both sources end up in one list, so
 * an axis that is only partly inside a table is still measured whole. That list is sorted once by
 * right edge and once by left, cut into lines of cells that align, and each line is searched under
 * both the Swedish and the English reading. Tolerances for distance scale with the page's em.
 */
#include "tables/ChartAxes.h"

#include "tables/CellNumber.h"
#include "tables/Tuning.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tables {

namespace {

// Stands in for a table index on cells read from loose words: they lengthen a run but have no
// table cell to report.
constexpr std::size_t kOutside = std::size_t(-1);

// A number cell, by its upright words only (an axis's name turned along it may join a tick's run).
struct NumberCell {
    CellAt at;
    // Heights grow up the page, so a larger middle is nearer the top.
    double left = 0, right = 0, middle = 0;
    CellNumber number;
};

// Gives none when no word is upright or the joined text is no number. The edges and middle come
// from the counted words alone, so a turned word cannot shift them.
template<typename Indices>
std::optional<NumberCell> numberCell(const CellAt &at, const Indices &which, const std::vector<Word> &words)
{
    NumberCell found{at, 0, 0, 0, {}};
    QString text;
    double bottom = 0, top = 0;
    bool any = false;
    for (const int i : which) {
        const Word &word = words[std::size_t(i)];
        if (!word.upright() || word.turns != 0)
            continue;
        // No space may lead the text, since CellNumber::read accepts nothing before the number.
        if (any && !word.attached)
            text += QLatin1Char(' ');
        text += word.baselineText;
        found.left = any ? std::min(found.left, word.left) : word.left;
        found.right = any ? std::max(found.right, word.right) : word.right;
        bottom = any ? std::min(bottom, word.bottom) : word.bottom;
        top = any ? std::max(top, word.top) : word.top;
        any = true;
    }
    if (!any)
        return std::nullopt;
    // A share's axis: "20 %".
    if (text.endsWith(u'%'))
        text = text.chopped(1).trimmed();
    found.number = CellNumber::read(text);
    if (!found.number.isNumber())
        return std::nullopt;
    found.middle = (bottom + top) / 2;
    return found;
}

// The tolerance grows with the scale but stops shrinking below 1, so an axis topped by 0.3 gets
// the same slack as one topped by 1.
bool sameStep(double a, double b, double scale)
{
    return std::abs(a - b) <= tuning::kSameStep * std::max(scale, 1.0);
}

// Marks the runs of cells (top down, on one edge) at even heights stepping evenly down in value
// (read one way), kFewestTicks or more, as ticks.
void markRuns(const std::vector<const NumberCell *> &line, std::optional<double> CellNumber::*way, double pitchSlack,
              std::vector<Tick> &ticks)
{
    const auto value = [&](std::size_t i) { return line[i]->number.*way; };
    std::size_t start = 0;
    while (start + tuning::kFewestTicks - 1 < line.size()) {
        std::size_t end = start + 1; // one past the run's last cell
        if (value(start) && value(start + 1)) {
            // The first two cells set the pitch and step that all later ones are held to, so small
            // deviations cannot add up along the run. Two cells at one height give a pitch of 0
            // and start no run.
            const double pitch = line[start]->middle - line[start + 1]->middle;
            const double step = *value(start) - *value(start + 1);
            end = start + 2;
            if (pitch > pitchSlack && step > 0) {
                while (end < line.size() && value(end) &&
                       std::abs(line[end - 1]->middle - line[end]->middle - pitch) <= pitchSlack &&
                       sameStep(*value(end - 1) - *value(end), step, std::abs(*value(start))))
                    ++end;
            }
        }
        if (end - start >= tuning::kFewestTicks) {
            for (std::size_t i = start; i < end; ++i) {
                if (line[i]->at.table != kOutside)
                    ticks.push_back({line[i]->at, end - start});
            }
            start = end;
        } else {
            // Moves on by one cell only, so a stray number above an axis does not hide the run
            // below it.
            ++start;
        }
    }
}

} // namespace

std::vector<Tick> ticksOf(const std::vector<Table> &tables, const std::vector<Word> &words,
                          const std::vector<int> &outside, const TextUnits &units)
{
    std::vector<NumberCell> cells;
    // The texts outside the tables: each line's words as far as a word space parts them.
    for (std::size_t from = 0; from < outside.size();) {
        std::size_t to = from + 1;
        while (to < outside.size()) {
            const Word &before = words[std::size_t(outside[to - 1])], &word = words[std::size_t(outside[to])];
            // A new line or a gap wider than a unit's space ends the piece, so neighbouring
            // numbers stay separate cells.
            if (word.line != before.line || word.left - before.right > tuning::kUnitSpace * units.em)
                break;
            ++to;
        }
        const std::vector<int> piece(outside.begin() + std::ptrdiff_t(from), outside.begin() + std::ptrdiff_t(to));
        if (const std::optional<NumberCell> cell = numberCell({kOutside, 0, 0}, piece, words))
            cells.push_back(*cell);
        from = to;
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        for (qsizetype r = 0; r < tables[t].size(); ++r) {
            for (qsizetype c = 0; c < tables[t][r].size(); ++c) {
                if (const std::optional<NumberCell> cell = numberCell({t, r, c}, tables[t][r][c].words, words))
                    cells.push_back(*cell);
            }
        }
    }
    std::vector<Tick> ticks;
    const double pitchSlack = tuning::kTickPitch * units.em;
    for (const double NumberCell::*edge : {&NumberCell::right, &NumberCell::left}) {
        std::vector<const NumberCell *> byEdge;
        // Pointers into cells, which must not grow from here on.
        for (const NumberCell &cell : cells)
            byEdge.push_back(&cell);
        // Compares edges exactly: a tolerance here would not be transitive, which std::sort
        // requires. The slack comes in when the lines are chained.
        const auto before = [&](const NumberCell *a, const NumberCell *b) {
            if (a->*edge != b->*edge)
                return a->*edge < b->*edge;
            if (a->middle != b->middle)
                return a->middle > b->middle;
            return a->number.value().value_or(0) < b->number.value().value_or(0);
        };
        std::sort(byEdge.begin(), byEdge.end(), before);
        // Cells lined up on the edge, chained, each top down.
        for (std::size_t from = 0; from < byEdge.size();) {
            std::size_t to = from + 1;
            // Each edge is measured against its neighbour, not the first: with a slack of 2, edges
            // at 100, 101.5 and 103 form one line.
            while (to < byEdge.size() && byEdge[to]->*edge - byEdge[to - 1]->*edge <= units.linedUp())
                ++to;
            std::vector<const NumberCell *> line(byEdge.begin() + std::ptrdiff_t(from), byEdge.begin() + std::ptrdiff_t(to));
            std::stable_sort(line.begin(), line.end(),
                             [](const NumberCell *a, const NumberCell *b) { return a->middle > b->middle; });
            // One reading must hold for a whole run: 1.500, 1.000, 0.500 step evenly in English,
            // while in Swedish they read 1500, 1000 and no number. Ticks reading alike both ways,
            // such as 40, 30, 20, are added once per reading, and again if they line up on both
            // edges, so the result can repeat a cell.
            markRuns(line, &CellNumber::swedish, pitchSlack, ticks);
            markRuns(line, &CellNumber::english, pitchSlack, ticks);
            from = to;
        }
    }
    return ticks;
}

} // namespace tables
