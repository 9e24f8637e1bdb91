#include "tables/PageFurniture.h"

#include "tables/CellNumber.h"
#include "tables/ChartAxes.h"
#include "tables/Tuning.h"

#include <algorithm>
#include <limits>
#include <map>

namespace tables {

namespace {

constexpr double kNone = std::numeric_limits<double>::max();

// The box of words.
struct Box {
    double left = kNone, right = -kNone, bottom = kNone, top = -kNone;

    void add(const Word &word)
    {
        left = std::min(left, word.left);
        right = std::max(right, word.right);
        bottom = std::min(bottom, word.bottom);
        top = std::max(top, word.top);
    }
    bool empty() const { return left > right; }
};

Box boxOf(const WordIndices &which, const std::vector<Word> &words)
{
    Box box;
    for (const int i : which)
        box.add(words[std::size_t(i)]);
    return box;
}

// What kind of thing a cell's text is: a number, an e-mail or web address, words, or else its
// shape (its letters, each run of digits one "9", the signs between): "Storgatan 12" and "Telefon
// 090-12 34 56" are things of their own, "Rum 112" and "Rum 114" one kind.
QString kindOf(const Cell &cell)
{
    if (cell.number)
        return QStringLiteral("#");
    const QString text = cell.text.toLower();
    // A number with its unit after it ("16 668,75 kr", "12 st", "6,5 tim."): letters, a point after
    // them allowed.
    const qsizetype space = text.lastIndexOf(u' ');
    const qsizetype unit = text.size() - space - 1 - (text.endsWith(u'.') ? 1 : 0);
    if (space > 0 && unit <= qsizetype(tuning::kUnitLetters) &&
        std::none_of(text.begin() + space, text.end(), [](QChar c) { return c.isDigit(); }) &&
        CellNumber::read(QStringView(text).left(space)).isNumber())
        return QStringLiteral("#");
    if (text.contains(u'@'))
        return QStringLiteral("@");
    if (text.startsWith(QLatin1String("www.")) || text.contains(QLatin1String("://")))
        return QStringLiteral("www");
    QString shape;
    bool digits = false;
    for (const QChar c : text) {
        if (c.isDigit()) {
            if (!shape.endsWith(u'9'))
                shape += u'9';
            digits = true;
        } else {
            shape += c;
        }
    }
    return digits ? shape : QStringLiteral("a");
}

// Whether a column holds cells of one kind, two or more, under a header of words or not.
bool hasColumnOfOneKind(const Table &table)
{
    const qsizetype columns = table.isEmpty() ? 0 : table.front().size();
    for (qsizetype c = 0; c < columns; ++c) {
        QStringList kinds;
        for (const QList<Cell> &row : table) {
            if (c < row.size() && !row[c].text.isEmpty())
                kinds << kindOf(row[c]);
        }
        for (qsizetype header = 0; header < 2 && header < kinds.size(); ++header) {
            const QStringList body = kinds.mid(header);
            if (body.size() >= 2 && body.count(body.front()) == body.size())
                return true;
            if (kinds.front() != QStringLiteral("a"))
                break; // a header is words
        }
    }
    return false;
}

// Whether the first row is a header of words over a body whose every column holds one kind: a
// header over a single row, most of all.
bool hasHeaderOverItsBody(const Table &table)
{
    if (table.size() < 2)
        return false;
    const qsizetype columns = table.front().size();
    bool header = false;
    for (qsizetype c = 0; c < columns; ++c) {
        const Cell &top = table.front()[c];
        if (top.text.isEmpty())
            continue;
        if (kindOf(top) != QStringLiteral("a"))
            return false;
        QStringList body;
        for (qsizetype r = 1; r < table.size(); ++r) {
            if (c < table[r].size() && !table[r][c].text.isEmpty())
                body << kindOf(table[r][c]);
        }
        if (body.count(body.value(0)) != body.size())
            return false;
        header = header || !body.isEmpty();
    }
    return header;
}

// The tables beyond which nothing of the page stands, at its top or its bottom (no other word's
// middle over its top or under its bottom; text may stand beside it), with text on their other side.
// A line right over or under a table, each of its words' middles within kCrown of its own height
// beyond the table's edge, stands with it (a letterhead's name over its blocks).
std::vector<bool> atAnEdge(const std::vector<Box> &boxes, const std::vector<Word> &words, const std::vector<int> &text,
                           const std::vector<int> &owner)
{
    // The lowest and the highest middle of each table's words, and the two tables lowest and
    // highest; the middles of the words outside the tables, with their heights, bottom up.
    std::vector<Box> extent(boxes.size());
    std::vector<std::pair<double, double>> outside;
    for (const int i : text) {
        const Word &word = words[std::size_t(i)];
        if (owner[std::size_t(i)] < 0) {
            outside.push_back({word.midY(), word.height()});
            continue;
        }
        Word middle = word;
        middle.bottom = middle.top = middle.midY();
        extent[std::size_t(owner[std::size_t(i)])].add(middle);
    }
    std::sort(outside.begin(), outside.end());
    // The extremes of the tables but one: the first, or the second where the first is that one.
    std::size_t low = 0, high = 0;
    for (std::size_t k = 1; k < extent.size(); ++k) {
        low = extent[k].bottom < extent[low].bottom ? k : low;
        high = extent[k].top > extent[high].top ? k : high;
    }
    double secondLowest = kNone, secondHighest = -kNone;
    for (std::size_t k = 0; k < extent.size(); ++k) {
        if (k != low)
            secondLowest = std::min(secondLowest, extent[k].bottom);
        if (k != high)
            secondHighest = std::max(secondHighest, extent[k].top);
    }
    const auto lowestBut = [&](std::size_t skip) { return skip == low ? secondLowest : extent[low].bottom; };
    const auto highestBut = [&](std::size_t skip) { return skip == high ? secondHighest : extent[high].top; };
    std::vector<bool> edge(boxes.size(), false);
    for (std::size_t t = 0; t < boxes.size(); ++t) {
        if (boxes[t].empty())
            continue;
        double lowest = lowestBut(t), highest = highestBut(t);
        // The highest and the lowest word outside the tables, but those of a line right at them.
        bool body = lowest != kNone;
        for (auto it = outside.rbegin(); it != outside.rend(); ++it) {
            if (it->first > boxes[t].top && it->first - boxes[t].top <= tuning::kCrown * it->second)
                continue;
            highest = std::max(highest, it->first);
            body = true;
            break;
        }
        for (const auto &[middle, height] : outside) {
            if (middle < boxes[t].bottom && boxes[t].bottom - middle <= tuning::kCrown * height)
                continue;
            lowest = std::min(lowest, middle);
            body = true;
            break;
        }
        if (!body)
            continue; // nothing else on the page: no body to stand apart from
        edge[t] = lowest > boxes[t].bottom || highest < boxes[t].top;
    }
    return edge;
}

// Whether every text of a table is a label followed by a line to write on.
bool isBlankForm(const Table &table, const std::vector<Word> &words,
                 const std::multimap<double, const platform::PdfRuling *> &lines, const TextUnits &units)
{
    bool any = false;
    for (const QList<Cell> &row : table) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (row[c].text.isEmpty())
                continue;
            const Box label = boxOf(row[c].words, words);
            double next = kNone;
            for (qsizetype k = c + 1; k < row.size() && next == kNone; ++k) {
                if (!row[k].text.isEmpty())
                    next = boxOf(row[k].words, words).left;
            }
            const double height = label.top - label.bottom;
            bool followed = false;
            for (auto it = lines.lower_bound(label.bottom - height); it != lines.end() && !followed; ++it) {
                if (it->first > (label.bottom + label.top) / 2)
                    break;
                const QRectF &area = it->second->area;
                followed = area.left() >= label.right - units.linedUp() && area.right() <= next + units.linedUp();
            }
            if (!followed)
                return false;
            any = true;
        }
    }
    return any;
}

// Whether a line the page draws stands beside a tick number at its height: a tick mark or a grid
// line of the chart's plot.
bool markedBeside(const Cell &cell, const std::vector<Word> &words,
                  const std::multimap<double, const platform::PdfRuling *> &lines, const TextUnits &units)
{
    const Box box = boxOf(cell.words, words);
    const double reach = tuning::kTickMarkReach * units.em;
    for (auto it = lines.lower_bound(box.bottom); it != lines.end() && it->first <= box.top; ++it) {
        const QRectF &area = it->second->area;
        if (area.right() >= box.left - reach && area.left() <= box.right + reach)
            return true;
    }
    return false;
}

// Whether a table is a chart's ticks with what stands beside them: a column of ticks, each with a
// line of the plot beside it at its height (a table's column of evenly stepped numbers, years
// newest first, has none), and every other column filling fewer rows than the axis has ticks.
bool isChart(std::size_t t, const Table &table, const std::vector<Tick> &ticks, const std::vector<Word> &words,
             const std::multimap<double, const platform::PdfRuling *> &lines, const TextUnits &units)
{
    std::map<std::pair<qsizetype, qsizetype>, std::size_t> tickAt;
    std::size_t most = 0;
    for (const Tick &tick : ticks) {
        if (tick.cell.table == t) {
            tickAt[{tick.cell.row, tick.cell.column}] = tick.ticks;
            most = std::max(most, tick.ticks);
        }
    }
    if (tickAt.empty())
        return false;
    const qsizetype columns = table.front().size();
    bool axis = false;
    for (qsizetype c = 0; c < columns; ++c) {
        std::size_t filled = 0, onAxis = 0;
        for (qsizetype r = 0; r < table.size(); ++r) {
            if (c < table[r].size() && !table[r][c].text.isEmpty()) {
                ++filled;
                onAxis += tickAt.count({r, c}) && markedBeside(table[r][c], words, lines, units) ? 1 : 0;
            }
        }
        if (filled > 0 && onAxis == filled)
            axis = true;
        else if (filled >= most)
            return false;
    }
    return axis;
}

} // namespace

std::vector<bool> furnitureOf(const std::vector<Table> &tables, const std::vector<Word> &words,
                              const std::vector<int> &text, const std::vector<platform::PdfRuling> &rulings,
                              const TextUnits &units)
{
    std::vector<bool> furniture(tables.size(), false);
    if (tables.empty())
        return furniture;
    std::vector<int> owner(words.size(), -1);
    std::vector<Box> boxes(tables.size());
    for (std::size_t t = 0; t < tables.size(); ++t) {
        for (const QList<Cell> &row : tables[t]) {
            for (const Cell &cell : row) {
                for (const int i : cell.words) {
                    owner[std::size_t(i)] = int(t);
                    boxes[t].add(words[std::size_t(i)]);
                }
            }
        }
    }
    const std::vector<bool> edge = atAnEdge(boxes, words, text, owner);
    std::vector<int> outside;
    for (const int i : text) {
        if (owner[std::size_t(i)] < 0)
            outside.push_back(i);
    }
    const std::vector<Tick> ticks = ticksOf(tables, words, outside, units);
    std::multimap<double, const platform::PdfRuling *> lines;
    for (const platform::PdfRuling &ruling : rulings) {
        if (ruling.horizontal())
            lines.emplace(ruling.area.center().y(), &ruling);
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const Table &table = tables[t];
        const bool block = edge[t] && qsizetype(table.size()) <= qsizetype(tuning::kFurnitureLines) &&
                           !hasColumnOfOneKind(table) && !hasHeaderOverItsBody(table);
        furniture[t] =
            block || isChart(t, table, ticks, words, lines, units) || isBlankForm(table, words, lines, units);
    }
    return furniture;
}

} // namespace tables
