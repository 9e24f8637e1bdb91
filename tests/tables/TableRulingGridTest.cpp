// Tables the page rules as a grid: its rows and columns are the ones the rulings draw, whatever
// text stands in them.
#include "TableWords.h"

#include "tables/TableReader.h"

#include <gtest/gtest.h>

namespace {

constexpr int kGridColumns = 4;
constexpr int kGridRows = 5;

// A ruled grid of kGridColumns × kGridRows cells, each cell 30 × 20 pt at scale 1, its top left at
// (50, 700), a word of 10 pt in every cell but those of the empty row and column (-1: none); with a
// frame margin pt outside it (none at 0), its horizontals running past its right edge by
// overshoot, and a double rule under its first row and after its first column, doubleRule pt apart
// (none at 0).
struct RuledGrid {
    int emptyRow = -1;
    int emptyColumn = -1;
    double margin = 0;
    double overshoot = 0;
    double doubleRule = 0;
    double scale = 1;

    double rowTop(int r) const { return 700 - 20 * r - (r >= 1 ? doubleRule : 0); }
    double columnLeft(int c) const { return 50 + 30 * c + (c >= 1 ? doubleRule : 0); }

    std::vector<tables::Word> words() const
    {
        std::vector<tables::Word> words;
        for (int r = 0; r < kGridRows; ++r) {
            for (int c = 0; c < kGridColumns; ++c) {
                if (r == emptyRow || c == emptyColumn)
                    continue;
                const QByteArray text = QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(r).toUtf8();
                words.push_back(tablewords::word(text.constData(), (columnLeft(c) + 4) * scale,
                                                 (rowTop(r) - 15) * scale, 10 * scale, r));
            }
        }
        return words;
    }

    std::vector<platform::PdfRuling> rulings() const
    {
        const double left = columnLeft(0), right = columnLeft(kGridColumns), top = rowTop(0),
                     bottom = rowTop(kGridRows);
        const auto line = [this](double x0, double y0, double x1, double y1) {
            return platform::PdfRuling{
                QRectF(QPointF(x0 * scale, y0 * scale), QPointF(x1 * scale, y1 * scale))};
        };
        std::vector<platform::PdfRuling> rulings;
        for (int r = 0; r <= kGridRows; ++r)
            rulings.push_back(line(left, rowTop(r), right + overshoot, rowTop(r)));
        for (int c = 0; c <= kGridColumns; ++c)
            rulings.push_back(line(columnLeft(c), bottom, columnLeft(c), top));
        if (doubleRule > 0) {
            rulings.push_back(line(left, rowTop(0) - 20, right + overshoot, rowTop(0) - 20));
            rulings.push_back(line(columnLeft(0) + 30, bottom, columnLeft(0) + 30, top));
        }
        if (margin > 0) {
            const double l = left - margin, r = right + overshoot + margin, t = top + margin,
                         b = bottom - margin;
            rulings.push_back(line(l, t, r, t));
            rulings.push_back(line(l, b, r, b));
            rulings.push_back(line(l, b, l, t));
            rulings.push_back(line(r, b, r, t));
        }
        return rulings;
    }

    // The cells as the page shows them: an empty text where no word stands.
    QList<QStringList> expected() const
    {
        QList<QStringList> rows;
        for (int r = 0; r < kGridRows; ++r) {
            QStringList row;
            for (int c = 0; c < kGridColumns; ++c)
                row << (r == emptyRow || c == emptyColumn
                            ? QString()
                            : QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(r));
            rows << row;
        }
        return rows;
    }

    QList<QStringList> read() const
    {
        const tables::Reading reading = *tables::read(words(), rulings());
        return reading.tables.size() == 1 ? tables::texts(reading.tables.front()) : QList<QStringList>();
    }
};

} // namespace

// An empty row or column the grid draws stays a row or column of the table: the cells after it
// keep their places (an empty first row, a column left blank under a header the page lost).
TEST(TableRulingGrid, EmptyRowsAndColumnsTheGridDrawsAreKept)
{
    for (const double scale : {0.5, 1.0, 2.0}) {
        for (int empty = -1; empty < kGridRows; ++empty) {
            for (int column = -1; column < kGridColumns; ++column) {
                RuledGrid grid;
                grid.scale = scale;
                grid.emptyRow = empty;
                grid.emptyColumn = column;
                SCOPED_TRACE(testing::Message() << "scale " << scale << ", row " << empty << " empty, column "
                                                << column << " empty");
                const QList<QStringList> read = grid.read();
                EXPECT_EQ(read, grid.expected()) << tablewords::shown(read);
            }
        }
    }
}

// A frame drawn round the grid a margin away, or rules running on past the grid's last vertical,
// add no row or column: no cell is drawn there.
TEST(TableRulingGrid, AFramesMarginAndARulesOvershootAreNoCells)
{
    for (const double scale : {0.5, 1.0, 2.0}) {
        // A frame within kMeets of the grid touches it (closing the cells an overshoot makes), one
        // further away is a drawing of its own.
        for (const auto &[margin, overshoot] : std::vector<std::pair<double, double>>{
                 {0, 0}, {1, 0}, {2, 0}, {5, 0}, {20, 0}, {0, 3}, {0, 15}, {5, 3}, {20, 15}}) {
            for (const int empty : {-1, 0, kGridRows - 1}) {
                RuledGrid grid;
                grid.scale = scale;
                grid.margin = margin;
                grid.overshoot = overshoot;
                grid.emptyRow = empty;
                grid.emptyColumn = empty < 0 ? -1 : kGridColumns - 1;
                SCOPED_TRACE(testing::Message()
                             << "scale " << scale << ", margin " << margin << ", overshoot " << overshoot
                             << ", row and column " << empty << " empty");
                const QList<QStringList> read = grid.read();
                EXPECT_EQ(read, grid.expected()) << tablewords::shown(read);
            }
        }
    }
}

// The white inside a double rule round a grid's cells is a row or column of the table only when a
// line of the text fits in it (kDoubleRule em).
TEST(TableRulingGrid, ThinStripsAreNoCells)
{
    for (const double scale : {0.5, 1.0, 2.0}) {
        for (const double apart : {0.3, 0.6, 0.9, 0.99, 1.01, 1.5}) {
            RuledGrid grid;
            grid.scale = scale;
            grid.doubleRule = apart * 10;
            SCOPED_TRACE(testing::Message()
                         << "scale " << scale << ", a double rule " << apart << " em apart");
            QList<QStringList> expected = grid.expected();
            if (apart >= 1.0) { // kDoubleRule: a line of text fits between
                for (QStringList &row : expected)
                    row.insert(1, QString());
                expected.insert(1, QStringList(kGridColumns + 1, QString()));
            }
            const QList<QStringList> read = grid.read();
            EXPECT_EQ(read, expected) << tablewords::shown(read);
        }
    }
}

// A header band the rulings leave open over the columns (borders drawn at a slant round header
// cells turned by 45°): texts side by side in it, each starting in a column of its own, are that
// many cells; texts stacked in it (a title's two lines) are one cell spanning the columns, in the
// first. Side by side is sharing over kBeside of the lower text's height.
TEST(TableRulingGrid, TextsSideBySideInAnOpenBandStayInTheirColumns)
{
    for (const double scale : {0.5, 1.0, 2.0}) {
        for (const double shared : {0.0, 0.3, 0.49, 0.51, 0.8, 1.0}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", the header texts sharing " << shared
                                            << " of their height");
            const auto line = [scale](double x0, double y0, double x1, double y1) {
                return platform::PdfRuling{
                    QRectF(QPointF(x0 * scale, y0 * scale), QPointF(x1 * scale, y1 * scale))};
            };
            // Three columns 60 pt wide from x 50, a header band 40 pt high over two rows of 20.
            std::vector<platform::PdfRuling> rulings = {line(50, 700, 230, 700), line(50, 660, 230, 660),
                                                        line(50, 640, 230, 640), line(50, 620, 230, 620),
                                                        line(50, 620, 50, 700), line(230, 620, 230, 700)};
            for (const double x : {110.0, 170.0})
                rulings.push_back(line(x, 620, x, 660));
            std::vector<tables::Word> words;
            const auto add = [&](const char *text, double x, double bottom, int line) {
                words.push_back(tablewords::word(text, x * scale, bottom * scale, 10 * scale, line));
            };
            // Each header text 10 pt high, the next one lower by what they do not share.
            add("Alfa", 55, 685, 0);
            add("Beta", 115, 685 - 10 * (1 - shared), 1);
            add("Gamma", 175, 685 - 2 * 10 * (1 - shared), 2);
            add("A1", 55, 645, 3);
            add("B1", 115, 645, 3);
            add("C1", 175, 645, 3);
            add("A2", 55, 625, 4);
            add("B2", 115, 625, 4);
            add("C2", 175, 625, 4);
            const tables::Reading reading = *tables::read(words, rulings);
            ASSERT_EQ(reading.tables.size(), 1u);
            const QList<QStringList> read = tables::texts(reading.tables.front());
            ASSERT_GE(read.size(), 3) << tablewords::shown(read);
            EXPECT_EQ(read.mid(read.size() - 2), (QList<QStringList>{{"A1", "B1", "C1"}, {"A2", "B2", "C2"}}))
                << tablewords::shown(read);
            if (shared > 0.5) { // kBeside
                EXPECT_EQ(read.first(read.size() - 2), (QList<QStringList>{{"Alfa", "Beta", "Gamma"}}))
                    << tablewords::shown(read);
            } else {
                // The spanning cell's text, in its first column, however its lines make rows.
                QStringList first;
                for (const QStringList &row : read.first(read.size() - 2)) {
                    first << row.value(0);
                    EXPECT_EQ(row.mid(1), QStringList({"", ""})) << tablewords::shown(read);
                }
                EXPECT_EQ(first.join(QLatin1Char(' ')), QStringLiteral("Alfa Beta Gamma"));
            }
        }
    }
}

// A header cell over two columns that are ruled apart under it, with no rule under it where they
// are (a rule under the other header only), ends at its band: the headers under it are a row of
// their own. A label whose column has no rule between the two rows it spans, the columns beside it
// ruled apart alike in both, is one cell of the first of them.
TEST(TableRulingGrid, AHeaderOverColumnsRuledApartUnderItEndsAtItsBand)
{
    for (const double scale : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const auto line = [scale](double x0, double y0, double x1, double y1) {
            return platform::PdfRuling{
                QRectF(QPointF(x0 * scale, y0 * scale), QPointF(x1 * scale, y1 * scale))};
        };
        // Four columns 30 pt wide from x 50, five rows 20 pt high from y 700.
        std::vector<platform::PdfRuling> rulings = {
            line(50, 700, 170, 700),  line(110, 680, 170, 680), line(50, 660, 170, 660),
            line(80, 640, 170, 640),  line(50, 620, 170, 620),  line(50, 600, 170, 600),
            line(50, 600, 50, 700),   line(80, 600, 80, 680),   line(110, 600, 110, 700),
            line(140, 600, 140, 680), line(170, 600, 170, 700)};
        const QList<QStringList> rows = {{"Kurs", "", "Deltagare", ""},
                                         {"Kod", "Namn", "2025", "2026"},
                                         {"Grupp", "X1", "12", "14"},
                                         {"", "X2", "15", "16"},
                                         {"Summa", "", "27", "30"}};
        std::vector<tables::Word> words;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            for (qsizetype c = 0; c < rows[r].size(); ++c) {
                if (rows[r][c].isEmpty())
                    continue;
                const QByteArray text = rows[r][c].toUtf8();
                const double x = (r == 0 ? 55 + 60 * double(c) / 2 : 54 + 30 * double(c));
                words.push_back(tablewords::word(text.constData(), x * scale, (685 - 20 * double(r)) * scale,
                                                 10 * scale, int(r)));
            }
        }
        const tables::Reading reading = *tables::read(words, rulings);
        ASSERT_EQ(reading.tables.size(), 1u);
        EXPECT_EQ(tables::texts(reading.tables.front()), rows)
            << tablewords::shown(tables::texts(reading.tables.front()));
    }
}
