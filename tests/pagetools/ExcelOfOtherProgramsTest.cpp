// Tables that other programs made (tests/data/tables: LibreOffice Calc and Writer, pdfLaTeX; and
// the shared corpus) and pages drawn here, exported to Excel and read back by openpyxl: each
// table's whole grid as the page shows it, every value in its own cell, each number the value
// printed, nothing else on the sheet. Their Word export still reads in order.
#include "ExportFixtures.h"
#include "ExportTestSupport.h"

#include "pagetools/PDFTools.h"
#include "pagetools/PDFToolsError.h"
#include "platform/pdf/PdfDocument.h"

#include <iostream>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Ends in a slash, so a bare file name can be appended directly.
const QString kTables = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/tables/");

// Answers empty bytes when the file cannot be opened, so a missing table raises no error here;
// callers cannot tell it from an empty file.
QByteArray tableFile(const QString &name)
{
    QFile file(kTables + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One document and what a single sheet of its workbook must hold. The Excel test uses all fields,
// the Word test just the file and the rows.
struct Expected {
    QString file;
    bool shared; // in the shared corpus, else among the tables made here
    // Matched exactly against the sheet names that openpyxl reports.
    QString sheet;
    // Both the widest row of the sheet's first table and the length of its header row.
    int columns;
    // Compared as whole arrays, so a row needs a none at each empty place before its last value,
    // as in the "Summa" row.
    QList<QJsonArray> rows; // some of its rows, as openpyxl reads them
};

// Fixing the element type lets one braced list mix texts, numbers and none, each converted to a
// QJsonValue.
QJsonArray row(std::initializer_list<QJsonValue> cells)
{
    return QJsonArray(cells);
}

// A default-constructed QJsonValue is null: an empty cell inside a row. That differs from
// undefined, which reading past the end of a QJsonArray gives.
const QJsonValue none;

// Numbers stand here as values, not as the page prints them; the Excel test compares them as such,
// and the Word test passes over them.
QList<Expected> expectations()
{
    return {
        {QStringLiteral("calc-lan.pdf"),
         false,
         QStringLiteral("Sida 1"),
         6,
         {row({"Län", "Residensstad", "Folkmängd", "Landareal km²", "Inv. per km²", "Andel %"}),
          row({"Västra Götalands län", "Göteborg", 1744859, 23796.6, 73.3, 16.7}),
          row({"Riket", "Stockholm", 10452326, 407283.6, 25.7, 100})}},
        {QStringLiteral("writer-offert.pdf"),
         false,
         QStringLiteral("Sida 1"),
         6,
         {row({"Artikel", "Artikelnr", "Antal", "À-pris (kr)", "Rabatt %", "Belopp (kr)"}),
          row({"Bildskärm 27 tum", "22-0917", 6, 3349.5, 5, 19092.15}),
          row({"Kabelränna", "31-0042", 12, 149, none, 1788}),
          row({"Summa", none, 30, none, none, 49066.45})}},
        {QStringLiteral("latex-countries.pdf"),
         false,
         QStringLiteral("Sida 1"),
         5,
         {row({"Country", "Population (M)", "Area (km2 )", "Density", "GDP (bn)"}),
          row({"Austria", 8.9, 83879, 107.6, 477}), row({"Germany", 83.2, 357588, 232.7, 4072}),
          row({"Russia", 144.1, 17098246, 8.4, 2240})}},
        {QStringLiteral("google-doc-document.pdf"),
         true,
         QStringLiteral("Sida 1"),
         6,
         {row({"Capital", "Jakarta", "Berlin", "Vienna", "Paris", "Vatican City"}),
          row({"Population", 273879750, 83190556, 8935112, 67413000, 453})}},
        {QStringLiteral("multicolumn.pdf"),
         true,
         QStringLiteral("Sida 3"),
         5,
         {row({"Country", "Population (millions)", "Area (km2 )", "Capital", "Official Language"}),
          row({"Austria", 8.9, 83879, "Vienna", "German"}),
          row({"Finland", 5.5, 338424, "Helsinki", "Finnish, Swedish"})}},
    };
}

QByteArray bytesOf(const Expected &e)
{
    return e.shared ? exporttest::corpusFile(e.file) : tableFile(e.file);
}

} // namespace

// Exports each document, picks the expected sheet from the workbook, then checks the width of its
// first table and looks up the sample rows. A PDFToolsError is not caught here, so a document in
// which no table is found fails the test.
TEST(ExcelOfOtherPrograms, EveryTableKeepsItsColumnsAndItsNumbers)
{
    QTemporaryDir dir;
    for (const Expected &e : expectations()) {
        SCOPED_TRACE(e.file.toStdString());
        // The PDF's name stays in the workbook's name, so each document writes a file of its own
        // in the shared folder.
        const QString file = dir.filePath(e.file + QStringLiteral(".xlsx"));
        // A false answer ends the whole test, not just this document's turn, since ASSERT returns
        // from the function.
        ASSERT_TRUE(PDFTools::exportExcel(platform::PdfDocument::fromData(bytesOf(e)), file));
        QJsonArray rows;
        for (const QJsonValue &sheet : exporttest::readWorkbook(file)) {
            // Other sheets are passed over; what they hold is not judged in this test.
            if (sheet.toObject()["name"].toString() == e.sheet)
                rows = sheet.toObject()["rows"].toArray();
        }
        // Also guards rows.first() below, which must not be called on an empty array.
        ASSERT_FALSE(rows.isEmpty()) << "openpyxl found no " << e.sheet.toStdString();
        // The first table: no row wider than its columns, its first row (the header) full.
        int widest = 0;
        // An empty row ends the first table, so a wider table further down the sheet does not
        // count.
        for (const QJsonValue &read : rows) {
            if (read.toArray().isEmpty())
                break;
            widest = std::max(widest, int(read.toArray().size()));
        }
        EXPECT_EQ(widest, e.columns);
        // Needed beside the widest row: if the header's last cell were empty, its array would be
        // shorter while another row could still reach the full width.
        EXPECT_EQ(rows.first().toArray().size(), e.columns);
        for (const QJsonArray &expected : e.rows) {
            // A sample row may stand anywhere on the sheet, but must match in full: the same
            // cells, the same places and the same length.
            const bool found = std::any_of(
                rows.begin(), rows.end(), [&](const QJsonValue &read) { return read.toArray() == expected; });
            // EXPECT rather than ASSERT, so that every missing row is reported together with what
            // was read.
            EXPECT_TRUE(found) << QJsonDocument(expected).toJson(QJsonDocument::Compact).toStdString()
                               << " in " << QJsonDocument(rows).toJson(QJsonDocument::Compact).toStdString();
        }
    }
}

// The Word export of the same files holds each table's texts in reading order, row by row.
TEST(ExcelOfOtherPrograms, TheirWordExportReadsInOrder)
{
    QTemporaryDir dir;
    for (const Expected &e : expectations()) {
        SCOPED_TRACE(e.file.toStdString());
        const QString file = dir.filePath(e.file + QStringLiteral(".docx"));
        ASSERT_TRUE(PDFTools::exportWord(platform::PdfDocument::fromData(bytesOf(e)), file));
        // Spaces aside: the text lines may run cells set edge to edge together.
        const QString text =
            exporttest::wordsOf(exporttest::wordText(exporttest::readWordDocument(file))).join(QString());
        // The search starts from the top again for each row, so the order of the cells within a
        // row is tested, not the order of the rows.
        for (const QJsonArray &expected : e.rows) {
            // The row's texts stand in the document in their order.
            qsizetype at = 0;
            for (const QJsonValue &cell : expected) {
                // Skips empty cells and also numbers, whose value here (19092.15) need not be
                // spelled as the document prints it.
                if (!cell.isString())
                    continue;
                // Goes through the same steps as the document's text above, so that both sides
                // lose their spaces alike.
                const QString letters = exporttest::wordsOf(cell.toString()).join(QString());
                at = text.indexOf(letters, at);
                // Has to stop here: a failed search gives -1, and adding the length to that would
                // start the next search at a meaningless place.
                ASSERT_GE(at, 0) << cell.toString().toStdString();
                // Continues behind the match, so a later cell cannot be found in text already
                // used. If "Län" is found at 40, the next search starts at 43.
                at += letters.size();
            }
        }
    }
}

namespace {

// A layout and the sheets its export holds ("Sida N" → rows as openpyxl reads them, without
// trailing empty cells); no sheets for a document without tables.
struct Layout {
    // Shown when a check fails; for the documents read from the folder it is also the file name.
    QString name;
    QByteArray pdf;
    // Keyed by sheet name. An empty object means that the export must report that it found no
    // tables.
    QJsonObject sheets;
};

// Appends row by row so that each stays an array of its own; an empty row is kept too, and stands
// for the blank row between two tables.
QJsonArray rowsOf(std::initializer_list<QJsonArray> rows)
{
    QJsonArray all;
    for (const QJsonArray &r : rows)
        all.append(r);
    return all;
}

// A stroked line as PDF operators: width, move, line, stroke. The newline at the end lets the
// pieces be joined without running into each other.
QByteArray line(double x0, double y0, double x1, double y1)
{
    return "0.5 w " + QByteArray::number(x0) + ' ' + QByteArray::number(y0) + " m " + QByteArray::number(x1) +
           ' ' + QByteArray::number(y1) + " l S\n";
}

// Text right-aligned to end at x (Helvetica 11 pt, as textAt sets it).
QByteArray textEndingAt(double x, double y, const QByteArray &text)
{
    // Helvetica's glyph widths in thousandths of the font size.
    static const QHash<char, int> widths = {
        {'0', 556}, {'1', 556}, {'2', 556}, {'3', 556}, {'4', 556}, {'5', 556}, {'6', 556}, {'7', 556},
        {'8', 556}, {'9', 556}, {',', 278}, {' ', 278}, {':', 278}, {'k', 500}, {'r', 333}, {'A', 667},
        {'t', 278}, {'b', 556}, {'e', 556}, {'a', 556}, {'l', 222}, {'S', 667}, {'u', 556}, {'m', 833},
        {'-', 333}, {'p', 556}, {'i', 222}, {'s', 500}, {'n', 556}, {'o', 556}};
    double width = 0;
    // A character missing from the table counts as 556, the width of a digit, so the right edge is
    // then approximate. "15" is 2 × 556 × 11 / 1000 = 12.2 pt wide, so to end at 330 it starts at
    // about 317.8.
    for (const char c : text)
        width += widths.value(c, 556) * 11 / 1000.0;
    return exporttest::textAt(x - width, y, text);
}

// Pages drawn here: what no producer at hand draws the way a test needs it.
QList<Layout> drawnLayouts()
{
    using exporttest::textAt;
    // Each block below draws one page and states what its export must hold. Coordinates are in
    // points with y growing upwards, so a page's rows run from the highest y down.
    QList<Layout> layouts;
    {
        // A ruled grid whose long text runs over the empty cell beside it.
        QByteArray content;
        // Four horizontal and four vertical rulings enclose three rows and three columns; each
        // text's baseline lies 6 pt above the lower ruling of its row.
        for (const double y : {700.0, 680.0, 660.0, 640.0})
            content += line(60, y, 460, y);
        for (const double x : {60.0, 180.0, 300.0, 460.0})
            content += line(x, 640, x, 700);
        content += textAt(64, 686, "Kod") + textAt(184, 686, "Namn") + textAt(304, 686, "Lager");
        // The long text is about 120 pt wide, so from x 64 it crosses the ruling at 180 into the
        // empty "Namn" cell.
        content += textAt(64, 666, "A-17 Reservdel till pump") + textAt(304, 666, "4");
        content += textAt(64, 646, "B-2") + textAt(184, 646, "Filter") + textAt(304, 646, "12");
        testsupport::PdfFixture pdf;
        pdf.addPage(content);
        // The text must stay whole in the first column and the crossed cell must stay empty, or
        // the 4 would no longer stand under "Lager".
        layouts.append({QStringLiteral("drawn: text over a ruling"),
                        pdf.build(),
                        {{QStringLiteral("Sida 1"), rowsOf({{"Kod", "Namn", "Lager"},
                                                            {"A-17 Reservdel till pump", none, 4},
                                                            {"B-2", "Filter", 12}})}}});
    }
    {
        // A page border, a framed paragraph, underlines and signature lines: no grid, no table.
        QByteArray content =
            line(30, 30, 582, 30) + line(582, 30, 582, 762) + line(582, 762, 30, 762) + line(30, 762, 30, 30);
        // Four lines closing a single box around the paragraph, with no ruling inside to divide it
        // into cells.
        content += line(70, 600, 540, 600) + line(540, 600, 540, 660) + line(540, 660, 70, 660) +
                   line(70, 660, 70, 600);
        content += textAt(80, 640, "Avtalet gäller från och med den dag det undertecknas av båda parter.");
        content += textAt(80, 620, "Villkoren i bilaga 1 och 2 gäller i sin helhet.");
        content += textAt(72, 700, "Uppdragsavtal") + line(72, 697, 150, 697);
        // These signature lines are filled rectangles 0.6 pt high, not strokes, and lie side by
        // side at the same height; the ones further down are underscores set as text.
        content +=
            "72 400 200 0.6 re f\n" + textAt(72, 405, "Underskrift leverant\xf6r") + "320 400 200 0.6 re f\n";
        content += textAt(72, 360, "Ort och datum ______________________________");
        content += textAt(72, 330, "Namnf\xf6rtydligande ______________________________");
        testsupport::PdfFixture pdf;
        pdf.addPage(content);
        // No sheets expected: none of these lines may be taken for a table's ruling.
        layouts.append({QStringLiteral("drawn: frames and lines"), pdf.build(), {}});
    }
    {
        // Line items, right-aligned totals right under them.
        QByteArray content = textAt(72, 700, "Artikel") + textEndingAt(330, 700, "Antal") +
                             textEndingAt(420, 700, "A-pris") + textEndingAt(520, 700, "Summa");
        content += textAt(72, 684, "Konsulttimmar") + textEndingAt(330, 684, "15") +
                   textEndingAt(420, 684, "820,00") + textEndingAt(520, 684, "12 300,00");
        // Whole numbers without decimals here, below "820,00" and "12 300,00" in the same columns;
        // both ways of printing must become numbers.
        content += textAt(72, 668, "Resor") + textEndingAt(330, 668, "3") + textEndingAt(420, 668, "450") +
                   textEndingAt(520, 668, "1 350");
        // The label ends at 420, the right edge of "A-pris", and the amount at 520, that of
        // "Summa", so the totals row belongs to the same grid with its first two cells empty.
        content += textEndingAt(420, 652, "Att betala:") + textEndingAt(520, 652, "12 300,00 kr");
        testsupport::PdfFixture pdf;
        pdf.addPage(content);
        // "12 300,00" becomes the number 12300, while "12 300,00 kr" stays text because of its
        // unit.
        layouts.append({QStringLiteral("drawn: totals under line items"),
                        pdf.build(),
                        {{QStringLiteral("Sida 1"), rowsOf({{"Artikel", "Antal", "A-pris", "Summa"},
                                                            {"Konsulttimmar", 15, 820, 12300},
                                                            {"Resor", 3, 450, 1350},
                                                            {none, none, "Att betala:", "12 300,00 kr"}})}}});
    }
    {
        // Label/value pairs right above line items, and totals right under them: three tables.
        QByteArray content = textAt(72, 720, "Fakturanummer:") + textAt(170, 720, "2026-0042") +
                             textAt(72, 704, "Kundnummer:") + textAt(170, 704, "10087");
        // All rows from 720 down to 624 are 16 pt apart, so no gap tells where one table ends;
        // what changes is where the columns stand.
        content += textAt(72, 688, "Artikel") + textEndingAt(330, 688, "Antal") +
                   textEndingAt(420, 688, "A-pris") + textEndingAt(520, 688, "Summa");
        content += textAt(72, 672, "Licens") + textEndingAt(330, 672, "4") +
                   textEndingAt(420, 672, "250,00") + textEndingAt(520, 672, "1 000,00");
        content += textAt(72, 656, "Support") + textEndingAt(330, 656, "2") +
                   textEndingAt(420, 656, "400,00") + textEndingAt(520, 656, "800,00");
        // These labels start together at 360 instead of ending at the right edge of "A-pris", 420,
        // as the totals of the layout before do.
        content += textAt(360, 640, "Moms:") + textEndingAt(520, 640, "450,00 kr");
        content += textAt(360, 624, "Att betala:") + textEndingAt(520, 624, "2 250,00 kr");
        testsupport::PdfFixture pdf;
        pdf.addPage(content);
        // The empty rows part the three tables, and each begins again in the first column.
        // "2026-0042" stays text while "10087" becomes a number.
        layouts.append({QStringLiteral("drawn: label/value pairs, line items and totals without gaps"),
                        pdf.build(),
                        {{QStringLiteral("Sida 1"), rowsOf({{"Fakturanummer:", "2026-0042"},
                                                            {"Kundnummer:", 10087},
                                                            {},
                                                            {"Artikel", "Antal", "A-pris", "Summa"},
                                                            {"Licens", 4, 250, 1000},
                                                            {"Support", 2, 400, 800},
                                                            {},
                                                            {"Moms:", "450,00 kr"},
                                                            {"Att betala:", "2 250,00 kr"}})}}});
    }
    {
        // A rule under every row, one cell wrapping onto a line as far below as the next row.
        QByteArray content;
        // The rules are 15 or 16 pt apart except between 679 and 647. That 32 pt band holds both
        // lines of the row "B2"; there is no rule at 663 to split it.
        for (const double y : {710.0, 695.0, 679.0, 647.0, 631.0, 615.0})
            content += line(66, y, 440, y);
        content +=
            textAt(72, 700, "Kod") + textAt(140, 700, "Beskrivning") + textEndingAt(430, 700, "Timmar");
        content += textAt(72, 684, "A1") + textAt(140, 684, "Planering") + textEndingAt(430, 684, "12");
        // The second line, at 652, lies 16 pt below the first, just as far as the next row does,
        // so distance alone cannot show that it continues the cell. The literal is split after
        // \xe5 because a hex escape would otherwise take in the "d" and "e" that follow.
        content += textAt(72, 668, "B2") +
                   textAt(140, 668,
                          "Ritningar f\xf6r det nya f\xf6rr\xe5"
                          "det") +
                   textEndingAt(430, 668, "30") + textAt(140, 652, "med hyllor");
        content += textAt(72, 636, "C3") + textAt(140, 636, "Bygge") + textEndingAt(430, 636, "64");
        content += textAt(72, 620, "D4") + textAt(140, 620, "Besiktning") + textEndingAt(430, 620, "6");
        testsupport::PdfFixture pdf;
        pdf.addPage(content);
        // The wrapped cell comes back as one text, its lines joined by a space, and adds no row of
        // its own.
        layouts.append(
            {QStringLiteral("drawn: a rule under every row"),
             pdf.build(),
             {{QStringLiteral("Sida 1"), rowsOf({{"Kod", "Beskrivning", "Timmar"},
                                                 {"A1", "Planering", 12},
                                                 {"B2", "Ritningar för det nya förrådet med hyllor", 30},
                                                 {"C3", "Bygge", 64},
                                                 {"D4", "Besiktning", 6}})}}});
    }
    {
        // Terms and their definitions, one wrapping onto a second line.
        QByteArray content = textAt(72, 700, "Term") + textAt(200, 700, "Definition");
        content += textAt(72, 680, "Avtal") +
                   textAt(200, 680, "En \xf6verenskommelse mellan tv\xe5 eller fler parter.");
        content +=
            textAt(72, 660, "Part") + textAt(200, 660, "Den som ing\xe5r avtalet och binds av dess villkor,");
        // The continuation lies 13 pt below its first line, where new terms follow 20 pt below the
        // last line of the row before, and nothing stands in the first column beside it.
        content += textAt(200, 647, "oavsett om det sker sj\xe4lv eller genom ombud.");
        content +=
            textAt(72, 627, "Ombud") + textAt(200, 627, "Den som med fullmakt handlar f\xf6r en annan part.");
        testsupport::PdfFixture pdf;
        pdf.addPage(content);
        layouts.append({QStringLiteral("drawn: terms and definitions"),
                        pdf.build(),
                        {{QStringLiteral("Sida 1"),
                          rowsOf({{"Term", "Definition"},
                                  {"Avtal", "En överenskommelse mellan två eller fler parter."},
                                  {"Part", "Den som ingår avtalet och binds av dess villkor, oavsett om det "
                                           "sker själv eller genom ombud."},
                                  {"Ombud", "Den som med fullmakt handlar för en annan part."}})}}});
    }
    {
        // Running text with numbers in it, and a numbered list whose items wrap: no table.
        QByteArray content =
            textAt(72, 720, "Under 2025 s\xe5lde vi 1 240 enheter i Norr och 3 815 i Mellan, en");
        content +=
            textAt(72, 706, "\xf6kning med 4,5 respektive 2,1 procent mot \xe5ret innan. Priset var 349 kr.");
        // Pairs of a number and a text; an empty number marks a line that continues the item
        // above.
        const char *items[][2] = {
            {"1.", "Avtalet g\xe4ller fr\xe5n den dag b\xe5"
                   "da parter har undertecknat det."},
            {"2.", "Upps\xe4gning ska ske skriftligen och g\xe4ller efter tre m\xe5nader."},
            {"3.", "Leverant\xf6ren svarar f\xf6r att tj\xe4nsten finns tillg\xe4nglig"},
            {"", "under kontorstid, helgdagar undantagna."},
            {"4.", "Priserna justeras en g\xe5ng per \xe5r enligt index."},
            {"10.", "Tvist avg\xf6rs av allm\xe4n domstol."}};
        double y = 680;
        // Numbers start at 90 and texts at 108, which lines them up like two columns, and wrapped
        // lines keep the same 14 pt step as new items; still no table may come out of it.
        for (const auto &[number, text] : items) {
            // Tests the first character, so the empty number of a continuation line draws nothing.
            if (*number)
                content += textAt(90, y, number);
            content += textAt(108, y, text);
            y -= 14;
        }
        testsupport::PdfFixture pdf;
        pdf.addPage(content);
        layouts.append({QStringLiteral("drawn: prose with numbers and a numbered list"), pdf.build(), {}});
    }
    return layouts;
}

// Reads expected.json, whose keys are PDF names in the same folder and whose values are the sheets
// expected of them. A file that cannot be opened or parsed gives an empty list, which the caller
// must check.
QList<Layout> producedLayouts()
{
    QFile file(kTables + QStringLiteral("expected.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    QList<Layout> layouts;
    for (auto it = all.begin(); it != all.end(); ++it)
        layouts.append({it.key(), tableFile(it.key()), it.value().toObject()});
    return layouts;
}

// QJsonDocument takes just an array or an object at its root, so the value is wrapped in an array;
// the printed text therefore has one extra pair of brackets, 4 giving "[4]".
QString compact(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

} // namespace

// Every layout's sheets hold exactly its tables' grids; a document without tables gives
// "Hittade inga tabeller i dokumentet.". Prints the share of cells right.
TEST(ExcelOfOtherPrograms, EveryLayoutReadsAsItsPageShowsIt)
{
    QTemporaryDir dir;
    QList<Layout> layouts = producedLayouts();
    // Checked before the drawn layouts are added, so that they cannot make up for documents
    // missing from the folder.
    ASSERT_GE(layouts.size(), 14);
    layouts += drawnLayouts();
    int right = 0, cells = 0;
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.name.toStdString());
        const QString file = dir.filePath(QStringLiteral("export.xlsx"));
        // All layouts share one file name; without this, an export that wrote nothing could leave
        // the previous layout's workbook to be read as its own.
        QFile::remove(file);
        QJsonArray sheets;
        try {
            ASSERT_TRUE(PDFTools::exportExcel(platform::PdfDocument::fromData(layout.pdf), file));
            sheets = exporttest::readWorkbook(file);
            // A document without tables must be reported by the exception below, not by an empty
            // workbook.
            ASSERT_FALSE(sheets.isEmpty()) << "openpyxl read nothing";
        } catch (const PDFToolsError &error) {
            // Just this message is accepted. If the layout does expect tables, sheets stays empty
            // and the comparison below fails for each of them.
            EXPECT_EQ(error.description(), QStringLiteral("Hittade inga tabeller i dokumentet."));
        }
        QJsonObject read;
        for (const QJsonValue &sheet : sheets)
            read[sheet.toObject()["name"].toString()] = sheet.toObject()["rows"];
        // The loop below visits expected sheets, so a surplus sheet has to be caught here; its
        // cells do not enter the score.
        for (const QString &name : read.keys())
            EXPECT_TRUE(layout.sheets.contains(name)) << "a sheet of its own: " << name.toStdString();
        for (auto it = layout.sheets.begin(); it != layout.sheets.end(); ++it) {
            const QJsonArray expected = it.value().toArray();
            // A sheet that was not exported reads as an empty array, so its expected cells count
            // as wrong.
            const QJsonArray got = read[it.key()].toArray();
            // Runs to the longer side in both directions, so surplus rows and cells count as wrong
            // too. Reading past the end gives undefined, which becomes an empty row.
            for (qsizetype r = 0; r < std::max(expected.size(), got.size()); ++r) {
                const QJsonArray want = expected.at(r).toArray(), have = got.at(r).toArray();
                for (qsizetype c = 0; c < std::max(want.size(), have.size()); ++c) {
                    // A cell empty on both sides is left out, or blank places would raise the
                    // share. With four cells expected and the last one missing, the score is 3 of
                    // 4.
                    if (want.at(c).isNull() && have.at(c).isNull())
                        continue;
                    ++cells;
                    right += want.at(c) == have.at(c) ? 1 : 0;
                }
            }
            // This comparison decides whether the layout passes; the counts above serve the
            // printed share.
            EXPECT_EQ(got, expected) << it.key().toStdString() << "\nread     " << compact(got).toStdString()
                                     << "\nexpected " << compact(expected).toStdString();
        }
    }
    // The check on cells avoids dividing by zero when nothing was compared.
    std::cout << "[ cells    ] " << right << " of " << cells << " cells right ("
              << (cells ? 100.0 * right / cells : 0.0) << " %)\n";
}
