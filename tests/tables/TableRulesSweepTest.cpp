// Rulings drawn twice: two parallel lines closer than kDoubleRule em with no text between them are
// one rule, whatever their spacing under it, at two sizes of text; further apart, or with text
// between them, they stay two.
#include "TableWords.h"

#include "tables/DoubleRules.h"
#include "tables/TableReader.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

platform::PdfRuling horizontalRule(double y, double from, double to)
{
    return {QRectF(QPointF(from, y), QPointF(to, y))};
}

platform::PdfRuling verticalRule(double x, double from, double to)
{
    return {QRectF(QPointF(x, from), QPointF(x, to))};
}

// A full grid of three columns (a header, two rows and a total) whose rules under the header and
// over the total are drawn twice, spacing em apart, the bars between columns stopping at each line
// as LaTeX draws \hline\hline; or (barred false) a table framed by a double rule with single
// rules between its rows and none between its columns, as a word processor's borders draw it. In
// units of size / 10.
struct Framed {
    std::vector<tables::Word> words;
    std::vector<platform::PdfRuling> rulings;
    std::size_t doubles = 0;
};

Framed framed(double size, double spacing, bool barred)
{
    const double u = size / 10, d = spacing * size;
    Framed page;
    const std::vector<std::vector<const char *>> rows = {
        {"Region", "2025", "2026"}, {"Norr", "1240", "1315"}, {"Syd", "2907", "3188"}, {"Summa", "4147", "4503"}};
    const double xs[] = {60, 160, 260};
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < 3; ++c)
            page.words.push_back(tablewords::word(rows[r][c], xs[c] * u, (680 - 30 * double(r)) * u, size, int(r)));
    const double left = 50 * u, right = 350 * u;
    // Each rule under a row's top: where it stands and whether it is drawn twice (the second line
    // under the first).
    std::vector<std::pair<double, bool>> lines;
    for (int r = 0; r <= 4; ++r) {
        const bool twice = barred ? (r == 1 || r == 3) : (r == 0 || r == 1 || r == 4);
        lines.push_back({(700 - 30 * r) * u + (r == 0 && twice ? d : 0.0), twice});
    }
    for (const auto &[y, twice] : lines) {
        page.rulings.push_back(horizontalRule(y, left, right));
        if (twice)
            page.rulings.push_back(horizontalRule(y - d, left, right));
        page.doubles += twice ? 1 : 0;
    }
    if (barred) {
        // The bars of each row, from the line under it to the one over it.
        for (std::size_t k = 1; k < lines.size(); ++k) {
            const double top = lines[k - 1].first - (lines[k - 1].second ? d : 0.0), bottom = lines[k].first;
            for (const double x : {left, 150 * u, 250 * u, right})
                page.rulings.push_back(verticalRule(x, bottom, top));
        }
    } else {
        const double top = lines.front().first, bottom = lines.back().first - d;
        for (const double x : {left, right}) {
            page.rulings.push_back(verticalRule(x, bottom, top));
            page.rulings.push_back(verticalRule(x == left ? x - d : x + d, bottom, top));
        }
        page.doubles += 2;
    }
    return page;
}

} // namespace

// A table with double rules reads as the same table drawn with single ones: no empty row or
// column between the two lines of a rule, no table parted there.
TEST(TableRulesSweep, DoubleRules)
{
    const QList<QStringList> grid = {
        {"Region", "2025", "2026"}, {"Norr", "1240", "1315"}, {"Syd", "2907", "3188"}, {"Summa", "4147", "4503"}};
    for (const bool barred : {true, false}) {
        for (const double size : {10.0, 20.0}) {
            for (const double spacing : {0.1, 0.3, 0.6, 0.95, 1.05, 1.5}) {
                SCOPED_TRACE(testing::Message() << (barred ? "bars, " : "a frame, ") << size << " pt, the lines "
                                                << spacing << " em apart");
                const Framed page = framed(size, spacing, barred);
                tables::TextUnits units;
                units.em = size;
                const std::size_t joined =
                    tables::joinedDoubleRules(page.rulings, page.words, tablewords::all(page.words), units).size();
                EXPECT_EQ(joined, page.rulings.size() - (spacing < 1.0 ? page.doubles : 0));
                if (spacing < 1.0) {
                    const tables::Reading reading = *tables::read(page.words, page.rulings);
                    EXPECT_EQ(reading.tables.size(), 1u);
                    if (!reading.tables.empty()) {
                        EXPECT_EQ(tables::texts(reading.tables.front()), grid)
                            << tablewords::shown(tables::texts(reading.tables.front()));
                    }
                }
            }
        }
    }
}

// Two lines with a line of text between them are two rules, however close (small type between
// rules closer than an em of the page's text).
TEST(TableRulesSweep, TextBetweenRulesKeepsThemApart)
{
    for (const double size : {10.0, 20.0}) {
        const double u = size / 10;
        tables::TextUnits units;
        units.em = size;
        const std::vector<tables::Word> words = {tablewords::word("Norr", 60 * u, 682 * u, 0.6 * size)};
        const std::vector<platform::PdfRuling> rulings = {horizontalRule(681 * u, 50 * u, 150 * u),
                                                          horizontalRule(689 * u, 50 * u, 150 * u)};
        EXPECT_EQ(tables::joinedDoubleRules(rulings, words, tablewords::all(words), units).size(), 2u);
        EXPECT_EQ(tables::joinedDoubleRules(rulings, words, {}, units).size(), 1u);
    }
}
