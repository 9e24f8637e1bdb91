// One table drawn the ways programs set it: every cell padding, vertical alignment, ruling, font
// size and line spacing must give the same grid, every cell right. Its rows hold a name wrapped onto two
// lines, an invoice number wrapped at its hyphen, amounts (negative ones with a hyphen-minus) and a text
// column set close to them.
#include "ExportFixtures.h"
#include "ExportTestSupport.h"

#include "pagetools/PDFTools.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tablesweep {

// The values index the word lists in Layout::name(), so a reordered or added value needs the same
// change there.
enum class Align { top, middle, bottom };
enum class Rules { full, horizontal, none };

// Filled by position in layouts(): the order of the fields is part of its use, and two doubles
// swapped would still compile.
struct Layout {
    double padding;
    Align align;
    Rules rules;
    double size;
    double leading; // the step between a cell's lines, in shares of the size

    // Names a layout in failure messages only. std::to_string writes six decimals, so a padding of
    // 2 reads as "padding 2.000000 pt".
    std::string name() const
    {
        static const char *aligns[] = {"top", "middle", "bottom"};
        static const char *rulings[] = {"full rulings", "horizontal rules", "no rules"};
        return "padding " + std::to_string(padding) + " pt, " + aligns[int(align)] + ", " +
               rulings[int(rules)] + ", " + std::to_string(size) + " pt, lines " + std::to_string(leading) +
               " apart";
    }
};

// Each cell's lines as the page sets them.
using Cell = QList<QByteArray>;
// Bytes in the page font's one-byte encoding, where \xf6 is ö and \xe5 is å; kExpected holds the
// same letters as Unicode. Each row needs as many cells as the first, since tablePage() takes its
// column count from there, and kRight needs a value for each column. A row changed here must
// change in kExpected too, where "2026-" and "1001" join without a space but "Cirkeln Ekonomisk"
// and "förening" with one.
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
const QList<QList<std::pair<QString, QString>>> kExpected = {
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

// A path from one point to the other, stroked half a point wide. The newline at its end keeps it
// apart from whatever operators are appended next.
QByteArray rule(double x0, double y0, double x1, double y1)
{
    return "0.5 w " + QByteArray::number(x0) + ' ' + QByteArray::number(y0) + " m " + QByteArray::number(x1) +
           ' ' + QByteArray::number(y1) + " l S\n";
}

// The page's content: the table from the top left, its lines one step (leading × size) apart, each
// cell's text padding inside its cell.
QByteArray tablePage(const Layout &layout)
{
    const double size = layout.size, step = layout.leading * size, pad = layout.padding;
    const qsizetype columns = kRows.front().size();
    std::vector<double> widths(std::size_t(columns), 0);
    // A column is as wide as its widest single line, not its widest joined text, so each line fits
    // between the paddings as it is broken in kRows.
    for (const QList<Cell> &row : kRows)
        for (qsizetype c = 0; c < columns; ++c)
            for (const QByteArray &line : row[c])
                widths[std::size_t(c)] =
                    std::max(widths[std::size_t(c)], exporttest::helveticaWidth(line, size));
    // Column edges, one more than there are columns: cell c lies between xs[c] and xs[c + 1]. The
    // widest texts of two neighbouring columns can come within twice the padding of each other.
    std::vector<double> xs{60};
    for (const double width : widths)
        xs.push_back(xs.back() + width + 2 * pad);
    QByteArray content;
    double top = 720;
    // Row edges from the top down, falling because y grows upwards on a PDF page. At size 10,
    // leading 1.2 and padding 4 a one-line row takes 20 pt and a two-line row 32, so the edges run
    // 720, 700, 680, 648, 616, 596, 576.
    std::vector<double> ys{top};
    for (qsizetype r = 0; r < kRows.size(); ++r) {
        qsizetype lines = 1;
        for (const Cell &cell : kRows[r])
            lines = std::max(lines, cell.size());
        for (qsizetype c = 0; c < columns; ++c) {
            const Cell &cell = kRows[r][c];
            // The height a cell leaves empty beside the tallest cell of its row. With a step of
            // 12, a one-line cell next to a two-line one starts 0, 6 or 12 pt lower for top,
            // middle and bottom.
            const double spare = double(lines - cell.size()) * step;
            const double offset = layout.align == Align::top      ? 0
                                  : layout.align == Align::middle ? spare / 2
                                                                  : spare;
            for (qsizetype l = 0; l < cell.size(); ++l) {
                const double lineTop = top - pad - offset - double(l) * step;
                // Centres letters 0.7 of the size tall in a line one step high. At size 10 and
                // step 12 the baseline lies 9.5 pt below the line's top, which leaves 2.5 pt above
                // and below the letters.
                const double baseline = lineTop - (step + 0.7 * size) / 2;
                const double width = exporttest::helveticaWidth(cell[l], size);
                const double left = xs[std::size_t(c)] + pad, right = xs[std::size_t(c) + 1] - pad;
                // The header is centred in number columns as well, so it need not share an edge
                // with the amounts under it. A column's widest line gets the same x by all three
                // ways.
                const double x = r == 0 ? (left + right - width) / 2 : kRight[c] ? right - width : left;
                content += exporttest::textAt(x, baseline, cell[l], "/F1", size);
            }
        }
        top -= double(lines) * step + 2 * pad;
        ys.push_back(top);
    }
    // Full rulings draw these lines too; the vertical ones come on top of them below.
    if (layout.rules != Rules::none) {
        for (const double y : ys)
            content += rule(xs.front(), y, xs.back(), y);
    }
    if (layout.rules == Rules::full) {
        for (const double x : xs)
            content += rule(x, ys.front(), x, ys.back());
    }
    return content;
}

// Three leadings, three sizes and three alignments with 16 combinations of padding and ruling
// each: 432 layouts. Their order is the order of the pages and of the workbook's sheets, by which
// the test finds a layout's name.
std::vector<Layout> layouts()
{
    std::vector<Layout> all;
    for (const double leading : {1.15, 1.2, 1.3}) {
        for (const double size : {8.0, 10.0, 12.0}) {
            for (const Align align : {Align::top, Align::middle, Align::bottom}) {
                for (const double padding : {2.0, 4.0, 6.0, 8.0, 10.0})
                    for (const Rules rules : {Rules::full, Rules::horizontal, Rules::none})
                        all.push_back({padding, align, rules, size, leading});
                // The tightest padding comes with full rulings alone, where a drawn line parts
                // texts that may stand only 2 pt from each other.
                all.push_back({1.0, align, Rules::full, size, leading});
            }
        }
    }
    return all;
}

// Brings detected cells into the shape of kExpected, a missing number becoming an empty string, so
// that one == compares the whole grid, texts and numbers.
QList<QList<std::pair<QString, QString>>> readingOf(const PDFTools::TableRows &rows)
{
    QList<QList<std::pair<QString, QString>>> result;
    for (const QList<PDFTools::TableCell> &row : rows) {
        QList<std::pair<QString, QString>> cells;
        for (const PDFTools::TableCell &cell : row)
            cells.append({cell.text, cell.number.value_or(QString())});
        result.append(cells);
    }
    return result;
}

// One bracketed line per row for failure messages, a number following its text: "8 039,29
// =8039.29".
std::string shown(const QList<QList<std::pair<QString, QString>>> &rows)
{
    QString text;
    for (const auto &row : rows) {
        QStringList cells;
        for (const auto &[cell, number] : row)
            cells << (number.isEmpty() ? cell : cell + QStringLiteral(" =") + number);
        text += QStringLiteral("\n  [") + cells.join(QStringLiteral(" | ")) + QLatin1Char(']');
    }
    return text.toStdString();
}

// A cell with a number is expected as a JSON number and no longer as its text: "-1 250,50" becomes
// -1250.5, while "2026-0998" stays a string. The comparison minds the type, so an amount exported
// as text fails.
QJsonArray expectedSheet()
{
    QJsonArray rows;
    for (const auto &row : kExpected) {
        QJsonArray cells;
        for (const auto &[text, number] : row)
            cells.append(number.isEmpty() ? QJsonValue(text) : QJsonValue(number.toDouble()));
        rows.append(cells);
    }
    return rows;
}

} // namespace tablesweep

TEST(TableLayoutSweep, EveryPaddingAlignmentRulingAndSizeGivesTheSameGrid)
{
    const std::vector<tablesweep::Layout> all = tablesweep::layouts();
    // All layouts share one document, a page each, so page i is always all[i].
    testsupport::PdfFixture pdf;
    for (const tablesweep::Layout &layout : all)
        pdf.addPage(tablesweep::tablePage(layout));
    const QByteArray bytes = pdf.build();
    const platform::PdfDocument document = platform::PdfDocument::fromData(bytes);
    // Stops the test here if pages are missing, as the loop below asks for a page for every
    // layout.
    ASSERT_EQ(document.pageCount(), int(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto read = tablesweep::readingOf(PDFTools::detectTables(document.page(int(i))).value());
        EXPECT_TRUE(read == tablesweep::kExpected) << all[i].name() << tablesweep::shown(read);
    }

    // The whole document as a workbook, every sheet read back by openpyxl.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sweep.xlsx"));
    ASSERT_TRUE(PDFTools::exportExcel(document, file));
    const QJsonArray sheets = exporttest::readWorkbook(file);
    // The loop below takes layout names by sheet index, so the counts must agree first.
    ASSERT_EQ(sheets.size(), qsizetype(all.size()));
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const QJsonObject sheet = sheets[i].toObject();
        // Sheet names count from one: the sheet of page index 0 is "Sida 1".
        EXPECT_EQ(sheet["name"].toString(), QStringLiteral("Sida %1").arg(i + 1));
        EXPECT_TRUE(sheet["rows"].toArray() == tablesweep::expectedSheet())
            << all[std::size_t(i)].name() << ": "
            << QJsonDocument(sheet["rows"].toArray()).toJson(QJsonDocument::Compact).toStdString();
    }
}
