#include "support/TableSweep.h"

#include "support/HelveticaText.h"
#include "support/PdfFixture.h"

#include <algorithm>
#include <limits>

namespace tablesweep {

namespace {

// Each cell's lines as the page sets them.
using Cell = QList<QByteArray>;
const Cell kNoCell;
const QList<QList<Cell>> kRows = {
    {{"Kod"}, {"Kund"}, {"Antal"}, {"Belopp"}, {"Status"}},
    {{"2026-0998"}, {"Berg & Dal AB"}, {"12"}, {"8 039,29"}, {"Betald"}},
    {{"2026-0999"}, {"Cirkeln Ekonomisk", "f\xf6rening"}, {"3"}, {"42 906,56"}, {"Obetald"}},
    {{"2026-", "1001"}, {"Lindqvists Bygg"}, {"7"}, {"-1 250,50"}, {"Kredit"}},
    {{"2026-1002"}, {"Nordisk Papper"}, {"140"}, {"15 958,58"}, {"P\xe5minnelse"}},
    {{"2026-1003"}, {"Ek"}, {"1"}, {"-75,00"}, {"Betald"}},
};
// Numbers right-aligned, texts left; the header centred, as a browser sets it.
const bool kRight[] = {false, false, true, true, false};

// What a reader sees in each cell: its text, and its number where it has one ("" for none).
const Grid kExpected = {
    {{"Kod", ""}, {"Kund", ""}, {"Antal", ""}, {"Belopp", ""}, {"Status", ""}},
    {{"2026-0998", ""}, {"Berg & Dal AB", ""}, {"12", "12"}, {"8 039,29", "8039.29"}, {"Betald", ""}},
    {{"2026-0999", ""},
     {"Cirkeln Ekonomisk f\u00f6rening", ""},
     {"3", "3"},
     {"42 906,56", "42906.56"},
     {"Obetald", ""}},
    {{"2026-1001", ""}, {"Lindqvists Bygg", ""}, {"7", "7"}, {"-1 250,50", "-1250.5"}, {"Kredit", ""}},
    {{"2026-1002", ""},
     {"Nordisk Papper", ""},
     {"140", "140"},
     {"15 958,58", "15958.58"},
     {"P\u00e5minnelse", ""}},
    {{"2026-1003", ""}, {"Ek", ""}, {"1", "1"}, {"-75,00", "-75"}, {"Betald", ""}},
};

// Section rows: a group's name in the first column over its rows, before these body rows.
const std::pair<int, const char *> kSections[] = {{1, "Januari"}, {4, "Februari"}};
// The last row's customer, wrapped onto two lines.
const Cell kWrappedLast = {"Ek och Dal", "Byggservice"};
// Groups of rows: a thin rule under these body rows.
const int kGroupEnds[] = {2, 4};

const QByteArray kProse = "Avtalet g\xe4ller fr\xe5n den dag b\xe5" "da parter har skrivit under och l\xf6per "
                          "tills vidare med tre m\xe5naders upps\xe4gning fr\xe5n endera parten";

QByteArray rule(double x0, double y0, double x1, double y1, double width = 0.5)
{
    return QByteArray::number(width) + " w " + QByteArray::number(x0) + ' ' + QByteArray::number(y0) + " m " +
           QByteArray::number(x1) + ' ' + QByteArray::number(y1) + " l S\n";
}

// The rows the layout draws, and for each whether it is a section row.
QList<std::pair<QList<Cell>, bool>> rowsOf(const Layout &layout)
{
    QList<std::pair<QList<Cell>, bool>> rows;
    for (qsizetype r = 0; r < kRows.size(); ++r) {
        if (layout.rows == Rows::sectionRows) {
            for (const auto &[before, name] : kSections) {
                if (before == r)
                    rows.append({{{name}, kNoCell, kNoCell, kNoCell, kNoCell}, true});
            }
        }
        QList<Cell> row = kRows[r];
        if (layout.rows == Rows::lastRowWrapped && r == kRows.size() - 1)
            row[1] = kWrappedLast;
        rows.append({row, false});
    }
    return rows;
}

struct Drawn {
    QByteArray content;
    double width = 0;
    double bottom = 0;
    double widestStrip = 0; // the widest white between two columns' texts
};

// The table from (x0, top) down: its lines one step (leading × size) apart, each cell's text
// padding inside its cell.
Drawn drawTable(const Layout &layout, double x0, double top)
{
    const double size = layout.size, step = layout.leading * size, pad = layout.padding;
    const QList<std::pair<QList<Cell>, bool>> rows = rowsOf(layout);
    const qsizetype columns = kRows.front().size();
    std::vector<double> widths(std::size_t(columns), 0);
    for (const auto &[row, section] : rows) {
        for (qsizetype c = 0; c < columns; ++c)
            for (const QByteArray &line : row[c])
                widths[std::size_t(c)] = std::max(widths[std::size_t(c)],
                                                   section ? 0.0 : testsupport::helveticaWidth(line, size));
    }
    std::vector<double> xs{x0};
    for (const double width : widths)
        xs.push_back(xs.back() + width + 2 * pad);
    std::vector<double> lefts(std::size_t(columns), std::numeric_limits<double>::max());
    std::vector<double> rights(std::size_t(columns), -std::numeric_limits<double>::max());
    Drawn drawn;
    std::vector<double> ys{top};
    std::vector<double> groupRules;
    int body = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const auto &[row, section] = rows[r];
        qsizetype lines = 1;
        for (const Cell &cell : row)
            lines = std::max(lines, cell.size());
        for (qsizetype c = 0; c < columns; ++c) {
            const Cell &cell = row[c];
            const double spare = double(lines - cell.size()) * step;
            const double offset = layout.align == Align::top      ? 0
                                  : layout.align == Align::middle ? spare / 2
                                                                  : spare;
            for (qsizetype l = 0; l < cell.size(); ++l) {
                const double lineTop = top - pad - offset - double(l) * step;
                const double baseline = lineTop - (step + 0.7 * size) / 2;
                const double width = testsupport::helveticaWidth(cell[l], size);
                const double left = xs[std::size_t(c)] + pad, right = xs[std::size_t(c) + 1] - pad;
                const double x = section ? left : r == 0 ? (left + right - width) / 2 : kRight[c] ? right - width : left;
                drawn.content += testsupport::textAt(x, baseline, cell[l], "/F1", size);
                if (!section) {
                    lefts[std::size_t(c)] = std::min(lefts[std::size_t(c)], x);
                    rights[std::size_t(c)] = std::max(rights[std::size_t(c)], x + width);
                }
            }
        }
        top -= double(lines) * step + 2 * pad;
        ys.push_back(top);
        if (!section && r > 0 && ++body > 0 &&
            std::find(std::begin(kGroupEnds), std::end(kGroupEnds), body) != std::end(kGroupEnds))
            groupRules.push_back(top);
    }
    if (layout.rules != Rules::none) {
        for (const double y : ys)
            drawn.content += rule(xs.front(), y, xs.back(), y);
    }
    if (layout.rules == Rules::full) {
        for (const double x : xs)
            drawn.content += rule(x, ys.front(), x, ys.back());
    }
    if (layout.rows == Rows::groupRules) {
        for (const double y : groupRules)
            drawn.content += "0.6 G " + rule(xs.front(), y, xs.back(), y, 0.3) + "0 G\n";
    }
    for (qsizetype c = 1; c < columns; ++c)
        drawn.widestStrip = std::max(drawn.widestStrip, lefts[std::size_t(c)] - rights[std::size_t(c) - 1]);
    drawn.width = xs.back() - xs.front();
    drawn.bottom = top;
    return drawn;
}

// Lines of running text width wide from (x, top) down, count of them, a line's pitch apart.
QByteArray prose(double x, double top, double width, int count, double size)
{
    const QList<QByteArray> words = kProse.split(' ');
    QByteArray content;
    qsizetype next = 0;
    for (int l = 0; l < count; ++l) {
        QByteArray line;
        while (true) {
            const QByteArray word = words[next % words.size()];
            const QByteArray longer = line.isEmpty() ? word : line + ' ' + word;
            if (!line.isEmpty() && testsupport::helveticaWidth(longer, size) > width)
                break;
            line = longer;
            ++next;
        }
        content += testsupport::textAt(x, top - size - 1.2 * size * l, line, "/F1", size);
    }
    return content;
}

int linesIn(double height, double size)
{
    return std::max(1, int(height / (1.2 * size)));
}

} // namespace

std::string Layout::name() const
{
    static const char *aligns[] = {"top", "middle", "bottom"};
    static const char *rulings[] = {"full rulings", "horizontal rules", "no rules"};
    static const char *places[] = {"alone", "in one column of two", "across two columns", "twice side by side"};
    static const char *kinds[] = {"plain rows", "rules between groups", "section rows", "its last row wrapped"};
    return "padding " + std::to_string(padding) + " pt, " + aligns[int(align)] + ", " + rulings[int(rules)] +
           ", " + std::to_string(size) + " pt, lines " + std::to_string(leading) + " apart, " +
           places[int(place)] + ", " + kinds[int(rows)];
}

std::vector<Layout> layouts()
{
    std::vector<Layout> all;
    for (const double leading : {1.15, 1.2, 1.3}) {
        for (const double size : {8.0, 10.0, 12.0}) {
            for (const Align align : {Align::top, Align::middle, Align::bottom}) {
                for (const double padding : {2.0, 4.0, 6.0, 8.0, 10.0})
                    for (const Rules rules : {Rules::full, Rules::horizontal, Rules::none})
                        all.push_back({padding, align, rules, size, leading});
                all.push_back({1.0, align, Rules::full, size, leading});
            }
        }
    }
    for (const double size : {8.0, 10.0, 12.0}) {
        for (const Align align : {Align::top, Align::middle, Align::bottom}) {
            for (const double padding : {2.0, 6.0, 10.0}) {
                for (const Rules rules : {Rules::full, Rules::none}) {
                    for (const Place place : {Place::oneColumn, Place::acrossColumns, Place::sideBySide})
                        all.push_back({padding, align, rules, size, 1.2, place});
                    for (const Rows rows : {Rows::sectionRows, Rows::lastRowWrapped})
                        all.push_back({padding, align, rules, size, 1.2, Place::alone, rows});
                }
                all.push_back({padding, align, Rules::none, size, 1.2, Place::alone, Rows::groupRules});
            }
        }
    }
    return all;
}

Page pageOf(const Layout &layout)
{
    const double size = layout.size, gutter = 2 * size, x0 = 60;
    const double top = 760;
    const Drawn alone = drawTable(layout, x0, top);
    const double tableHeight = top - alone.bottom;
    Page page;
    double width = 612, height = 792;
    switch (layout.place) {
    case Place::alone:
        page.content = alone.content;
        break;
    case Place::oneColumn: {
        // Prose over and under the table in the left column, prose all the way down the right one.
        const double column = alone.width;
        const double tableTop = top - 4 * 1.2 * size;
        const Drawn table = drawTable(layout, x0, tableTop);
        page.content = prose(x0, top, column, 3, size) + table.content +
                       prose(x0, table.bottom - size, column, 3, size);
        const double bottom = table.bottom - size - 3 * 1.2 * size;
        page.content += prose(x0 + column + gutter, top, column, linesIn(top - bottom, size), size);
        width = std::max(width, x0 + 2 * column + gutter + 60);
        height = std::max(height, top - bottom + 100);
        break;
    }
    case Place::acrossColumns: {
        // Prose in two columns over and under the table, which spans both.
        const double column = (alone.width - gutter) / 2;
        const double tableTop = top - 5 * 1.2 * size;
        const Drawn table = drawTable(layout, x0, tableTop);
        page.content = prose(x0, top, column, 4, size) + prose(x0 + column + gutter, top, column, 4, size) +
                       table.content + prose(x0, table.bottom - size, column, 4, size) +
                       prose(x0 + column + gutter, table.bottom - size, column, 4, size);
        break;
    }
    case Place::sideBySide: {
        const double apart = 3 * alone.widestStrip + 2 * layout.padding;
        page.content = alone.content + drawTable(layout, x0 + alone.width + apart, top).content;
        width = std::max(width, x0 + 2 * alone.width + apart + 60);
        break;
    }
    }
    height = std::max(height, tableHeight + 200);
    page.mediaBox = "[0 " + QByteArray::number(792 - height) + ' ' + QByteArray::number(width) + " 792]";
    return page;
}

Grid expectedGrid(const Layout &layout)
{
    Grid grid = kExpected;
    if (layout.rows == Rows::lastRowWrapped)
        grid.last()[1].first = QStringLiteral("Ek och Dal Byggservice");
    if (layout.rows == Rows::sectionRows) {
        for (auto it = std::rbegin(kSections); it != std::rend(kSections); ++it) {
            QList<std::pair<QString, QString>> row(kRows.front().size(), {QString(), QString()});
            row[0].first = QString::fromLatin1(it->second);
            grid.insert(it->first, row);
        }
    }
    if (layout.place == Place::sideBySide)
        grid = grid + Grid{QList<std::pair<QString, QString>>()} + grid;
    return grid;
}

QByteArray documentOf(const std::vector<Layout> &layouts)
{
    testsupport::PdfFixture pdf;
    for (const Layout &layout : layouts) {
        const Page page = pageOf(layout);
        pdf.addPage(page.content, {}, page.mediaBox);
    }
    return pdf.build();
}

} // namespace tablesweep
