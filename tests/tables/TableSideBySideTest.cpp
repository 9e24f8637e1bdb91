// Tables side by side: each table's rules end at its own edges, so the tables come apart however
// narrow the white between them; a table whose rules run across all its columns stays one, however
// wide the white between two of its columns.
#include "TableWords.h"

#include "tables/TableReader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct SideTable {
    const char *head[2];
    std::vector<std::pair<const char *, const char *>> rows;
};

const std::vector<SideTable> kSideTables = {
    {{"Intäkter", "Belopp"}, {{"Avgifter", "48200"}, {"Bidrag", "125000"}, {"Summa", "173200"}}},
    {{"Kostnader", "Belopp"}, {{"Hyra", "96000"}, {"Arvoden", "42500"}, {"Material", "18340"}, {"Summa", "156840"}}},
    {{"Nyckeltal", "Värde"}, {{"Medlemmar", "412"}, {"Ledare", "38"}}},
};

// The three tables beside each other, apart em of the 10 pt text between one's rules and the
// next's; ownRules: each table's rules over, under its header and under it span that table only,
// else rules over and under the header run across all three, each drawn in one piece or, given the
// heights of its pieces off the rule (in points), in as many pieces end to end.
tablewords::Page threeTables(double apart, bool ownRules, std::vector<platform::PdfRuling> &rulings,
                             const std::vector<double> &pieces = {})
{
    tablewords::Page page;
    // A table: labels from x, amounts from x + 60 (at most six digits: 30 wide), rules from x - 3
    // to x + 93.
    const double width = 96, step = width + apart * 10;
    const double x0 = 53;
    std::size_t most = 0;
    for (const SideTable &side : kSideTables)
        most = std::max(most, side.rows.size());
    for (std::size_t r = 0; r <= most; ++r) {
        std::vector<std::pair<const char *, double>> words;
        for (std::size_t t = 0; t < kSideTables.size(); ++t) {
            const double x = x0 + double(t) * step;
            if (r == 0) {
                words.push_back({kSideTables[t].head[0], x});
                words.push_back({kSideTables[t].head[1], x + 60});
            } else if (r <= kSideTables[t].rows.size()) {
                words.push_back({kSideTables[t].rows[r - 1].first, x});
                words.push_back({kSideTables[t].rows[r - 1].second, x + 60});
            }
        }
        page.row(700 - 20 * double(r), words);
    }
    const auto rule = [&](double y, double from, double to) {
        rulings.push_back({QRectF(QPointF(from, y), QPointF(to, y))});
    };
    for (std::size_t t = 0; t < kSideTables.size(); ++t) {
        const double left = x0 - 3 + double(t) * step, right = left + width;
        if (ownRules) {
            rule(714, left, right);
            rule(696, left, right);
            rule(696 - 20 * double(kSideTables[t].rows.size()), left, right);
        }
    }
    if (!ownRules) {
        const double right = x0 - 3 + 2 * step + width;
        for (const double y : {714.0, 696.0, 696 - 20 * double(most)}) {
            if (pieces.empty())
                rule(y, x0 - 3, right);
            const double length = (right - x0 + 3) / double(pieces.size());
            for (std::size_t i = 0; i < pieces.size(); ++i)
                rule(y + pieces[i], x0 - 3 + length * double(i), x0 - 3 + length * double(i + 1));
        }
    }
    return page;
}

} // namespace

TEST(TablesSideBySide, EachTablesRulesEndAtItsEdges)
{
    QList<QStringList> expected;
    for (const SideTable &side : kSideTables) {
        if (!expected.isEmpty())
            expected.append(QStringList());
        expected.append({QString::fromUtf8(side.head[0]), QString::fromUtf8(side.head[1])});
        for (const auto &[label, amount] : side.rows)
            expected.append({QString::fromUtf8(label), QString::fromUtf8(amount)});
    }
    for (const double apart : {0.8, 1.2, 1.5, 2.0, 3.0, 4.0}) {
        SCOPED_TRACE(testing::Message() << apart << " em apart");
        std::vector<platform::PdfRuling> rulings;
        const tablewords::Page three = threeTables(apart, true, rulings);
        const QList<QStringList> read = three.texts(rulings);
        EXPECT_EQ(read, expected) << tablewords::shown(read);
    }
}

// Rules across all columns, drawn whole or in pieces end to end whose heights differ by the
// rounding a page turned a little carries (a hundred-thousandth of a point, in any order of height).
TEST(TablesSideBySide, RulesAcrossAllColumnsMakeOneTable)
{
    std::vector<double> heights = {-2e-5, 1e-5, 3e-5};
    std::vector<std::vector<double>> drawn = {{}};
    do
        drawn.push_back(heights);
    while (std::next_permutation(heights.begin(), heights.end()));
    for (const double apart : {0.8, 2.0, 4.0, 8.0}) {
        for (const std::vector<double> &pieces : drawn) {
            SCOPED_TRACE(testing::Message() << apart << " em apart, " << pieces.size() << " pieces from "
                                            << (pieces.empty() ? 0 : pieces.front()));
            std::vector<platform::PdfRuling> rulings;
            const tablewords::Page three = threeTables(apart, false, rulings, pieces);
            const tables::Reading reading = three.reading(rulings);
            ASSERT_EQ(reading.tables.size(), 1u) << tablewords::shown(three.texts(rulings));
            EXPECT_EQ(reading.tables.front().size(), 5);
            EXPECT_EQ(reading.tables.front().front().size(), 6);
        }
    }
}

// A bulleted text box beside a table is a list, not columns of the table: the table reads alone,
// however close the box stands, whatever bullet it uses and however many items it holds.
TEST(TablesSideBySide, AListBesideATableIsNoPartOfIt)
{
    const char *items[][2] = {{"Intäkterna ökade", "med åtta procent"},
                              {"Mitt växte mest", "inom konsulting"},
                              {"Två nya kontor", "öppnade i höstas"},
                              {"Målet för 2027", "är femton miljoner"}};
    const QList<QStringList> table = {
        {"Region", "2025", "2026"}, {"Norr", "3180", "3455"}, {"Mitt", "5420", "5910"}, {"Syd", "4095", "4380"}};
    for (const char *bullet : {"\u25cf", "\u2022", "\u25aa", "\u2013"}) {
        for (const std::size_t count : {2u, 3u, 4u}) {
            for (const double apart : {0.8, 1.5, 2.5, 4.0}) {
                SCOPED_TRACE(testing::Message() << count << " items after " << bullet << ", " << apart << " em apart");
                tablewords::Page page;
                // The items' lines 14 apart, two to an item; the table's rows 22 apart.
                for (std::size_t i = 0; i < count; ++i) {
                    for (std::size_t k = 0; k < 2; ++k) {
                        const double y = 700 - 30 * double(i) - 14 * double(k);
                        if (k == 0)
                            page.row(y, {{bullet, 50}, {items[i][k], 62}});
                        else
                            page.row(y, {{items[i][k], 62}});
                    }
                }
                const double x = 62 + 90 + apart * 10; // the longest item is 18 characters
                for (qsizetype r = 0; r < table.size(); ++r) {
                    const QByteArray a = table[r][0].toUtf8(), b = table[r][1].toUtf8(), c = table[r][2].toUtf8();
                    page.row(703 - 22 * double(r), {{a.constData(), x}, {b.constData(), x + 60}, {c.constData(), x + 100}});
                }
                const QList<QStringList> read = page.texts();
                EXPECT_EQ(read, table) << tablewords::shown(read);
            }
        }
    }
}

// Label/value pairs start where their labels do: lines of text set beside them (a sender's address
// beside an invoice's number and dates) are no column of theirs, however many lines they have; two
// pairs a row stay one table of four columns.
TEST(TablesSideBySide, TextBesideLabelValuePairsIsNoColumnOfTheirs)
{
    const char *address[] = {"Mirvo Konsult AB", "Sveavägen 12", "111 57 Stockholm", "Tel. 08-123 456 78"};
    const QList<QStringList> pairs = {{"Fakturanummer:", "2026-0117"},
                                      {"Fakturadatum:", "2026-11-02"},
                                      {"Förfallodatum:", "2026-12-02"},
                                      {"Kundnummer:", "10087"}};
    for (std::size_t lines = 2; lines <= 4; ++lines) {
        for (const double x : {200.0, 300.0}) {
            SCOPED_TRACE(testing::Message() << lines << " lines of address, the pairs from " << x);
            tablewords::Page page;
            for (qsizetype r = 0; r < pairs.size(); ++r) {
                const QByteArray label = pairs[r][0].toUtf8(), value = pairs[r][1].toUtf8();
                std::vector<std::pair<const char *, double>> words;
                if (std::size_t(r) < lines)
                    words.push_back({address[r], 50});
                words.push_back({label.constData(), x});
                words.push_back({value.constData(), x + 90});
                page.row(700 - 14 * double(r), words);
            }
            const QList<QStringList> read = page.texts();
            EXPECT_EQ(read, pairs) << tablewords::shown(read);
        }
    }
    tablewords::Page two;
    two.row(700, {{"Förening:", 50}, {"Kvarnen", 110}, {"Org.nummer:", 175}, {"802400-1234", 240}})
        .row(686, {{"Kontakt:", 50}, {"Eva Lund", 110}, {"Telefon:", 175}, {"070-123 45 67", 240}});
    EXPECT_EQ(two.texts(), (QList<QStringList>{{"Förening:", "Kvarnen", "Org.nummer:", "802400-1234"},
                                               {"Kontakt:", "Eva Lund", "Telefon:", "070-123 45 67"}}))
        << tablewords::shown(two.texts());
}

// Label/value pairs set two to a line stay one table of four columns however far apart the pairs
// stand (the white between them swept from 1.5 to 6 times the white between a label and its value),
// also under a title line of their own, which is none of their rows.
TEST(TablesSideBySide, PairsTwoToALineAreOneTableUnderTheirTitle)
{
    const QList<QStringList> pairs = {{"Fakturanummer:", "2026-0117", "Kundnummer:", "K-2211"},
                                      {"Fakturadatum:", "2026-12-16", "Förfallodatum:", "2027-01-15"},
                                      {"Er referens:", "Karin Lund", "Vår referens:", "Per Holm"}};
    for (const bool titled : {false, true}) {
        for (const double apart : {1.5, 2.5, 4.0, 6.0}) {
            SCOPED_TRACE(testing::Message() << (titled ? "under a title, " : "") << apart << " times apart");
            // Labels up to 14 characters (70 pt) then 20 pt to their values of up to 10 (50 pt).
            const double value = 50 + 70 + 20, second = value + 50 + apart * 20,
                         secondValue = second + 70 + 20;
            tablewords::Page page;
            if (titled)
                page.row(720, {{"Faktura", 50}});
            for (qsizetype r = 0; r < pairs.size(); ++r) {
                QList<QByteArray> cells;
                for (const QString &cell : pairs[r])
                    cells << cell.toUtf8();
                page.row(700 - 14 * double(r), {{cells[0].constData(), 50},
                                                {cells[1].constData(), value},
                                                {cells[2].constData(), second},
                                                {cells[3].constData(), secondValue}});
            }
            EXPECT_EQ(page.texts(), pairs) << tablewords::shown(page.texts());
        }
    }
}
