// A table in small, tight type under a header ruled off as booktabs sets it: the font's boxes reach
// past the rule under the header, and a header cell of two words stands over numbers set right
// that are narrower than it. Its header stays its first row, each header cell whole, whatever
// the rule's place, the header's distance, the size of the type and the table's width.
#include "TableWords.h"

#include "tables/TableReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

// Named: the test files are built together.
namespace smalltypeheader {

platform::PdfRuling horizontalRule(double y, double from, double to)
{
    return {QRectF(QPointF(from, y), QPointF(to, y))};
}

// A word whose box reaches as far past its letters as a TeX font's: 0.29 size under its baseline,
// 1.12 over it.
tables::Word boxed(const char *text, double x, double baseline, double size, int line)
{
    tables::Word w = tablewords::word(text, x, baseline, size, line);
    w.bottom = baseline - 0.29 * size;
    w.top = baseline + 1.12 * size;
    return w;
}

struct Column {
    const char *header;
    bool right; // set flush right, else flush left
};

const Column kColumns[] = {{"Nr", true}, {"Kommun", false}, {"Län", false}, {"Invånare", true}, {"Skatt", true},
                           {"Areal (kvkm)", true}};

QStringList bodyRow(int r)
{
    const char *names[] = {"Ale", "Alingsås", "Arvika", "Askersund"};
    const char *counties[] = {"Västra Götaland", "Värmland", "Dalarna", "Västra Götaland"};
    return {QString::number(r + 1), QString::fromUtf8(names[r % 4]), QString::fromUtf8(counties[r % 4]),
            QString::number(2400 + 791 * r), QStringLiteral("31,%1").arg(10 + r), QString::number(120 + 97 * r)};
}

struct TightTable {
    std::vector<tables::Word> words;
    std::vector<platform::PdfRuling> rulings;
};

// The header's baseline headerStep row pitches over the first row's, the rule under it at share
// `at` of the white between the header's letters and the row's; the row pitch 1.04 × size, a word
// space `space` × size (a thin one inside a county's name), columns `wide` × their width apart.
TightTable tightTable(double size, double headerStep, double at, double wide, double space = 0.35)
{
    const double pitch = 1.04 * size, charWidth = 0.5 * size;
    std::vector<QStringList> rows = {{}};
    for (const Column &column : kColumns)
        rows.front() << QString::fromUtf8(column.header);
    for (int r = 0; r < 12; ++r)
        rows.push_back(bodyRow(r));
    // Each column as wide as its widest text, columns 1.3 em apart.
    std::vector<double> widths(std::size(kColumns), 0);
    for (const QStringList &row : rows)
        for (std::size_t c = 0; c < widths.size(); ++c)
            widths[c] = std::max(widths[c], charWidth * double(row[int(c)].size()) + space * size);
    TightTable page;
    const double headerBaseline = 500, left = 80;
    int line = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double baseline = r == 0 ? headerBaseline : headerBaseline - headerStep * pitch - double(r - 1) * pitch;
        double x = left;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const QStringList parts = rows[r][int(c)].split(QLatin1Char(' '));
            const double gap = r > 0 && c == 2 ? 0.17 * size : space * size;
            double textWidth = -gap;
            for (const QString &part : parts)
                textWidth += charWidth * double(part.size()) + gap;
            double wx = kColumns[c].right ? x + widths[c] - textWidth : x;
            for (const QString &part : parts) {
                page.words.push_back(boxed(part.toUtf8().constData(), wx, baseline, size, line));
                wx += charWidth * double(part.size()) + gap;
            }
            ++line;
            x += widths[c] + wide * 1.3 * size;
        }
    }
    const double right = left + std::accumulate(widths.begin(), widths.end(), 0.0) +
                         wide * 1.3 * size * double(widths.size() - 1);
    const double headerLetters = headerBaseline - 0.25 * size;
    const double rowLetters = headerBaseline - headerStep * pitch + 0.7 * size;
    page.rulings = {horizontalRule(headerBaseline + 1.3 * size, left, right),
                    horizontalRule(headerLetters - at * (headerLetters - rowLetters), left, right),
                    horizontalRule(headerBaseline - headerStep * pitch - 11.5 * pitch, left, right)};
    return page;
}

QList<QStringList> expectedGrid()
{
    QList<QStringList> grid = {{}};
    for (const Column &column : kColumns)
        grid.front() << QString::fromUtf8(column.header);
    for (int r = 0; r < 12; ++r)
        grid.append(bodyRow(r));
    return grid;
}

} // namespace smalltypeheader

// The rule under the header anywhere between its letters and the first row's, the header from
// just over a row pitch to well over the table's gap above the first row, in small and large type,
// the columns close and far apart.
TEST(TableSmallTypeHeader, TheRuleUnderTheHeaderKeepsItOverItsRowsWhereverTheBoxesReach)
{
    using namespace smalltypeheader;
    for (const double size : {6.0, 9.0, 12.0}) {
        for (const double headerStep : {1.2, 1.45, 1.6, 2.0, 2.6}) {
            for (const double at : {0.2, 0.5, 0.8}) {
                for (const double wide : {1.0, 2.5}) {
                    SCOPED_TRACE(testing::Message() << size << " pt, the header " << headerStep
                                                    << " pitches up, its rule at " << at << ", columns x" << wide);
                    const TightTable page = tightTable(size, headerStep, at, wide);
                    const tables::Reading reading = *tables::read(page.words, page.rulings);
                    ASSERT_EQ(reading.tables.size(), 1u);
                    EXPECT_EQ(tables::texts(reading.tables.front()), expectedGrid())
                        << tablewords::shown(tables::texts(reading.tables.front()));
                }
            }
        }
    }
}

// A header cell's word space over the white beside the narrower numbers under it parts no columns,
// however wide the space (up to the widest a justified header sets) and the columns' distance.
TEST(TableSmallTypeHeader, AHeaderCellsWordSpaceOverTheWhiteBesideItsNumbersIsNoColumnGap)
{
    using namespace smalltypeheader;
    for (const double size : {6.0, 9.0}) {
        for (const double space : {0.25, 0.35, 0.45}) {
            for (const double wide : {1.0, 2.5}) {
                SCOPED_TRACE(testing::Message() << size << " pt, word space " << space << ", columns x" << wide);
                const TightTable page = tightTable(size, 2.0, 0.5, wide, space);
                const tables::Reading reading = *tables::read(page.words, page.rulings);
                ASSERT_EQ(reading.tables.size(), 1u);
                EXPECT_EQ(tables::texts(reading.tables.front()), expectedGrid())
                    << tablewords::shown(tables::texts(reading.tables.front()));
            }
        }
    }
}
