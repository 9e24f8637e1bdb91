// A price list in small type set in two page columns, the table running on from the left column
// into the right, its header repeated and ruled off, under a short paragraph in the left column only, in the
// body's larger size. The paragraph is text outside the tables: its lines are never cut at the
// columns' edges, nor joined to the header, whatever its number of lines, its width and the white
// between it and the header (so its lines meet the right column's rows at several heights).
#include "TableWords.h"

#include "tables/TableReader.h"

#include <gtest/gtest.h>

#include <algorithm>

// Named: the test files are built together.
namespace paragraphover {

const QStringList kHead = {QStringLiteral("Artikelnr"), QStringLiteral("Benämning"), QStringLiteral("Enhet"),
                           QStringLiteral("Pris (kr)")};

QStringList item(int i)
{
    const char *names[] = {"Skruv M4 förzinkad", "Mutter M5 rostfri", "Bricka M6 svartlackerad", "Spik M8 mässing"};
    const char *units[] = {"st", "fp", "ask", "m"};
    return {QStringLiteral("10-%1").arg(1000 + 7 * i), QString::fromUtf8(names[i % 4]), QString::fromUtf8(units[i % 3]),
            QStringLiteral("%1,%2").arg(3 + 79 * i % 400).arg(10 + i)};
}

struct PriceList {
    std::vector<tables::Word> words;
    std::vector<int> paragraph; // its words
    std::vector<platform::PdfRuling> rulings;
    int line = 0;
    int rightRows = 0; // of the right column, down to where the left column's end

    // A text's words from x (its right end there when flushRight), spaced 0.28 × size.
    void text(const QString &text, double x, double y, double size, bool flushRight = false)
    {
        const QStringList parts = text.split(QLatin1Char(' '));
        const double space = 0.28 * size, charWidth = 0.5 * size;
        double width = -space;
        for (const QString &part : parts)
            width += charWidth * double(part.size()) + space;
        double at = flushRight ? x - width : x;
        for (const QString &part : parts) {
            words.push_back(tablewords::word(part.toUtf8().constData(), at, y, size, line));
            at += charWidth * double(part.size()) + space;
        }
        ++line;
    }
    // A table of the header and rows [from, to) from its top at x, a rule under its header.
    void table(double x, double top, int from, int to)
    {
        const double size = 6, pitch = 8.8;
        const double rule = top - pitch - 0.5;
        rulings.push_back({QRectF(QPointF(x - 6, rule), QPointF(x + 258, rule))});
        for (int r = from - 1; r < to; ++r) {
            const QStringList cells = r < from ? kHead : item(r);
            const double y = top - size - pitch * double(r - from + 1);
            text(cells[0], x, y, size);
            text(cells[1], x + 44, y, size);
            text(cells[2], x + 194, y, size);
            text(cells[3], x + 252, y, size, true);
        }
    }
};

// The sentence's words wrapped at width, 10 pt, lines 12 pt apart, the last line's box `white` over
// the header's; the right column's table from the paragraph's top down to the left one's foot.
PriceList pricePage(const QString &sentence, double width, double white)
{
    PriceList page;
    const double size = 10, charWidth = 0.5 * size, space = 0.28 * size, top = 780;
    std::vector<QStringList> lines = {{}};
    double used = 0;
    for (const QString &word : sentence.split(QLatin1Char(' '))) {
        const double w = charWidth * double(word.size());
        if (!lines.back().isEmpty() && used + space + w > width) {
            lines.emplace_back();
            used = 0;
        }
        used += (lines.back().isEmpty() ? 0 : space) + w;
        lines.back() << word;
    }
    const std::size_t first = page.words.size();
    for (std::size_t l = 0; l < lines.size(); ++l)
        page.text(lines[l].join(QLatin1Char(' ')), 42, top - size - 12 * double(l), size);
    for (std::size_t i = first; i < page.words.size(); ++i)
        page.paragraph.push_back(int(i));
    const double under = top - size - 12 * double(lines.size() - 1);
    page.table(36, under - white, 0, 12);
    // Both columns run down to the frame's foot.
    page.rightRows = int((top - (under - white)) / 8.8) + 12;
    page.table(307, top, 12, 12 + page.rightRows);
    return page;
}

QList<QStringList> grid(int from, int to)
{
    QList<QStringList> rows = {kHead};
    for (int r = from; r < to; ++r)
        rows << item(r);
    return rows;
}

} // namespace paragraphover

TEST(TableParagraphOver, AShortParagraphOverATableInOnePageColumnIsNoneOfItsRows)
{
    using namespace paragraphover;
    const QString sentences[] = {
        QStringLiteral("Alla priser är exklusive moms."),
        QStringLiteral("Alla priser är exklusive moms och gäller från den 1 januari 2026 tills vidare."),
        QStringLiteral("Alla priser är exklusive moms och gäller från den 1 januari 2026 tills vidare. Frakt tillkommer "
                       "för order under 500 kr.")};
    for (const QString &sentence : sentences) {
        for (const double width : {200.0, 225.0, 250.0}) {
            for (const double white : {0.0, 2.0, 3.5}) {
                SCOPED_TRACE(testing::Message() << sentence.toStdString() << " at " << width << " pt, " << white
                                                << " pt over the header");
                const PriceList page = pricePage(sentence, width, white);
                const tables::Reading reading = *tables::read(page.words, page.rulings);
                // One table, running on into the right column, its header there left out.
                EXPECT_EQ(reading.tables.size(), 1u);
                if (reading.tables.size() != 1u)
                    continue;
                EXPECT_EQ(tables::texts(reading.tables[0]), grid(0, 12 + page.rightRows))
                    << tablewords::shown(tables::texts(reading.tables[0]));
                for (const int w : page.paragraph)
                    EXPECT_TRUE(std::find(reading.outside.begin(), reading.outside.end(), w) != reading.outside.end())
                        << page.words[std::size_t(w)].text.toStdString();
            }
        }
    }
}
