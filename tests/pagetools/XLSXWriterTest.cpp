/*
 * Checks the spreadsheet writer from the inside out: first how one text becomes a number or stays
 * text, then column names, cells, sheet names, rows and worksheets, and last the finished package.
 * The inner tests compare returned strings exactly, so a change of one attribute or one space in
 * the XML fails them. The outer tests write the bytes to a temporary folder and let unzip and
 * openpyxl read them, so the result is also judged by readers that share no code with the writer.
 * Each test builds its own input, so they can run in any order. Rows and columns are counted from
 * zero in calls and from one in the XML.
 */
#include "ExportTestSupport.h"

#include "pagetools/XLSXWriter.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The no-break space may part groups of three just as an ordinary space does: 1, this character
// and 234,5 together give 1234.5.
const QString kNbsp = QString(QChar(0x00A0));

// Builds the whole workbook anew on each call and returns one entry of it as text. The entry name
// reaches unzip as a pattern, so a name with brackets must have them escaped by the caller.
QString workbookPart(const QList<XLSXSheet> &sheets, const QString &entry)
{
    // The folder is deleted when this object goes out of scope, so the entry has to be read before
    // the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    exporttest::writeFile(path, XLSXWriter::workbookData(sheets));
    return QString::fromUtf8(exporttest::unzipEntry(path, entry));
}

} // namespace

// A text counts as a number only if it reads one way. Groups parted by spaces or points go with a
// decimal comma, and groups parted by commas go with a decimal point, which is why "1 234.5" mixes
// the two and stays text. "83,190,556" has two commas, so they can only part groups, while "1,234"
// could mean 1.234 or 1234 and is left alone.
TEST(XLSXWriter, NumbersFollowBothPatternsAndEverythingElseIsText)
{
    // The expected text is the value as a double writes it, not the input tidied up. "3.50" loses
    // its last zero, "-0" its sign, and 1000000000000000 turns into 1e+15. Above 2^53 doubles lie
    // two apart, so 12345678901234567 has no exact form and comes out as 12345678901234568.
    const struct {
        QString text;
        // No value means that the cell is to hold the text as it stands. That keeps the zeros of
        // "007", which a number cell would lose.
        std::optional<QString> number;
    } cases[] = {
        {QStringLiteral("42"), QStringLiteral("42")},
        {QStringLiteral("-7"), QStringLiteral("-7")},
        {QStringLiteral("0"), QStringLiteral("0")},
        {QStringLiteral("3,5"), QStringLiteral("3.5")},
        {QStringLiteral("3.50"), QStringLiteral("3.5")},
        {QStringLiteral("2,0"), QStringLiteral("2")},
        {QStringLiteral("0,25"), QStringLiteral("0.25")},
        {QStringLiteral("1 234 567"), QStringLiteral("1234567")},
        {QStringLiteral("1") + kNbsp + QStringLiteral("234,5"), QStringLiteral("1234.5")},
        {QStringLiteral("-12 345,75"), QStringLiteral("-12345.75")},
        // Groups of three set apart by a point or a comma, read with the decimal sign the other way.
        {QStringLiteral("273.879.750"), QStringLiteral("273879750")},
        {QStringLiteral("1.234,5"), QStringLiteral("1234.5")},
        {QStringLiteral("83,190,556"), QStringLiteral("83190556")},
        {QStringLiteral("1,234.5"), QStringLiteral("1234.5")},
        // Either a decimal or a group: only the cell's column can tell, so alone it is text.
        {QStringLiteral("1,234"), std::nullopt},
        {QStringLiteral("1.000"), std::nullopt},
        {QStringLiteral("-0"), QStringLiteral("0")},
        {QStringLiteral("-0,0"), QStringLiteral("0")},
        {QStringLiteral("999999999999999"), QStringLiteral("999999999999999")},
        {QStringLiteral("1000000000000000"), QStringLiteral("1e+15")},
        {QStringLiteral("12345678901234567"), QStringLiteral("12345678901234568")},
        {QStringLiteral("0,1"), QStringLiteral("0.1")},
        {QStringLiteral("007"), std::nullopt},
        {QStringLiteral("1 234.5"), std::nullopt},
        {QStringLiteral("12 34"), std::nullopt},
        {QStringLiteral("1 2345"), std::nullopt},
        {QStringLiteral("1234 567"), std::nullopt},
        {QStringLiteral("0 123"), std::nullopt},
        {QStringLiteral("+5"), std::nullopt},
        {QStringLiteral(".5"), std::nullopt},
        {QStringLiteral("5."), std::nullopt},
        {QStringLiteral("5,"), std::nullopt},
        {QStringLiteral("1e3"), std::nullopt},
        {QStringLiteral("5 %"), std::nullopt},
        {QStringLiteral(" 5"), std::nullopt},
        {QStringLiteral("5 "), std::nullopt},
        {QStringLiteral("5\n"), std::nullopt},
        {QStringLiteral("--5"), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QStringLiteral("1,2,3"), std::nullopt},
        {QString::fromUtf8("\xd9\xa1\xd9\xa2"), std::nullopt}, // Arabic-Indic digits
        {QString::fromUtf8("\xef\xbc\x95"), std::nullopt},     // a full-width 5
        {QString(), std::nullopt},
        // Beyond a double: a cell of text, never an infinity.
        {QStringLiteral("1") + QString(400, u'0'), std::nullopt},
    };
    // The text is printed on failure, since the line number is the same for every row of the
    // table.
    for (const auto &c : cases)
        EXPECT_EQ(XLSXWriter::numericValue(c.text), c.number) << c.text.toStdString();
}

// The letters have no zero, so the names are not plain base 26: after Z comes AA. There are 26
// names of one letter and 676 of two, 702 in all, so index 701 is ZZ and 702 is AAA. XFD, index
// 16383, is the last column an Excel sheet can have.
TEST(XLSXWriter, ColumnNamesAreBijectiveBase26)
{
    const std::pair<int, const char *> cases[] = {{0, "A"},     {1, "B"},       {25, "Z"},     {26, "AA"},
                                                  {27, "AB"},   {51, "AZ"},     {52, "BA"},    {701, "ZZ"},
                                                  {702, "AAA"}, {16383, "XFD"}, {18277, "ZZZ"}};
    for (const auto &[column, name] : cases)
        EXPECT_EQ(XLSXWriter::columnName(column), QLatin1String(name)) << column;
}

// An empty text gives no cell at all, a number goes in a bare v element, and the rest becomes an
// inline string, which needs no table of shared strings elsewhere in the package. Column 27 and
// row 1 give the reference AB2.
TEST(XLSXWriter, CellsAreNumbersOrInlineStrings)
{
    // The text of three spaces shows why xml:space is needed: without it a reader may drop them.
    // An apostrophe needs no escape here and stays as it is. In the last case the literal is split
    // after \x07, because the a that follows is a hex digit and would be read as part of the
    // escape.
    const struct {
        int column;
        QString text;
        int row;
        QString xml;
    } cases[] = {
        {0, QString(), 0, QString()},
        {2, QStringLiteral("x"), 0,
         QStringLiteral("<c r=\"C1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">x</t></is></c>")},
        {0, QStringLiteral("3,5"), 9, QStringLiteral("<c r=\"A10\"><v>3.5</v></c>")},
        {27, QStringLiteral("1 000"), 1, QStringLiteral("<c r=\"AB2\"><v>1000</v></c>")},
        {0, QStringLiteral("   "), 0,
         QStringLiteral("<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">   </t></is></c>")},
        {0, QStringLiteral("a<b>&\"c'd\""), 0,
         QStringLiteral("<c r=\"A1\" t=\"inlineStr\"><is><t "
                        "xml:space=\"preserve\">a&lt;b&gt;&amp;&quot;c'd&quot;</t></is></c>")},
        {0,
         QStringLiteral("ring\x07"
                        "a\tb\nc\rd"),
         0,
         QStringLiteral(
             "<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">ringa\tb\nc\rd</t></is></c>")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XLSXWriter::cellXML(c.column, c.text, c.row), c.xml) << c.text.toStdString();
}

// XML 1.0 allows tab, line feed and carriage return but no other character below 0x20, not even as
// an escape, so these have to be taken out. One left in would make the whole part unreadable to a
// strict parser.
TEST(XLSXWriter, OnlyWhatXmlCanCarryStays)
{
    QString text = QStringLiteral("a");
    text += QChar(0x0001);
    text += QChar(0x001F);
    // 0x7F and 0x85 are control characters too, but XML 1.0 permits them, so they must survive.
    text += QChar(0x007F);
    text += QChar(0x0085);
    // 0xFFFE and 0xFFFF lie outside the range XML allows, although they are not control
    // characters.
    text += QChar(0xFFFE);
    text += QChar(0xFFFF);
    text += QChar(0xD800); // a lone high surrogate
    // The b keeps the two lone surrogates apart. Side by side, 0xD800 and 0xDC00 would form a
    // valid pair and rightly be kept.
    text += QStringLiteral("b");
    text += QChar(0xDC00);                         // a lone low surrogate
    text += QString::fromUtf8("\xf0\x9f\x98\x80"); // a pair stays
    text += QStringLiteral("\t\n\r");
    const QString expected = QStringLiteral("a") + QChar(0x007F) + QChar(0x0085) + QStringLiteral("b") +
                             QString::fromUtf8("\xf0\x9f\x98\x80") + QStringLiteral("\t\n\r");
    EXPECT_EQ(XLSXWriter::removeControlCharacters(text), expected);
}

// The limit counts characters as a reader sees them, not UTF-16 units, so that a cut never splits
// one.
TEST(XLSXWriter, SheetNamesAreCutToThirtyOneCharactersFirst)
{
    // Three emoji held together by two zero-width joiners: eight UTF-16 units but one visible
    // character. After 30 x it is the 31st and is kept whole, while the y and z after it go.
    const QString family =
        QString::fromUtf8("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7");
    const QString accented = QStringLiteral("e") + QChar(0x0301); // e and a combining accent: one character
    // The order of the steps shows in the results. With 30 x, a control character and a y, the cut
    // drops the y and the cleaning then drops the control character, leaving 30 and not 31.
    // Escaping comes last, so 31 ampersands grow to 155 characters without being cut again. "%1
    // %2" has to come through untouched, which it would not if later values were filled in by
    // chained QString::arg calls.
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QString(40, u'x'), QString(31, u'x')},
        {QString(31, u'x'), QString(31, u'x')},
        {QStringLiteral("Sida 1"), QStringLiteral("Sida 1")},
        {QStringLiteral("A & B"), QStringLiteral("A &amp; B")},
        {QStringLiteral("a\tb"), QStringLiteral("a\tb")},
        {QStringLiteral("%1 %2"), QStringLiteral("%1 %2")},
        {QString(30, u'x') + family + QStringLiteral("yz"), QString(30, u'x') + family},
        {QString(30, u'x') + accented + QStringLiteral("yz"), QString(30, u'x') + accented},
        // Cut first, then cleaned: a control character counts towards the 31.
        {QString(30, u'x') + QChar(0x0007) + QStringLiteral("y"), QString(30, u'x')},
        // Escaping never shortens what was kept.
        {QString(31, u'&'), QString(31, u'&').replace(QStringLiteral("&"), QStringLiteral("&amp;"))},
    };
    // Index 2 gives 3 both as sheetId and in rId3. The relationships part must use the same id for
    // the same sheet, or the workbook would point at the wrong part.
    for (const auto &c : cases)
        EXPECT_EQ(XLSXWriter::sheetXML(2, c.name), QStringLiteral("<sheet name=\"") + c.shown +
                                                       QStringLiteral("\" sheetId=\"3\" r:id=\"rId3\"/>"))
            << c.name.toStdString();
}

TEST(XLSXWriter, RowsKeepEmptyRowsAndColumnGaps)
{
    // The two empty cells leave no trace, and only the reference C1 tells a reader that the text
    // belongs in the third column.
    EXPECT_EQ(
        XLSXWriter::rowXML(0, {QString(), QString(), QStringLiteral("x")}),
        QStringLiteral(
            "<row r=\"1\"><c r=\"C1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">x</t></is></c></row>"));
    // A row with nothing in it is still written, whether it has empty cells or none.
    EXPECT_EQ(XLSXWriter::rowXML(4, {QString(), QString()}), QStringLiteral("<row r=\"5\"></row>"));
    EXPECT_EQ(XLSXWriter::rowXML(1, {}), QStringLiteral("<row r=\"2\"></row>"));

    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    // A sheet without rows still gets its sheetData element, which the format requires.
    EXPECT_EQ(XLSXWriter::worksheetXML({}),
              declaration + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                            "<sheetData></sheetData></worksheet>");
    // The empty first row is kept, so the data stays in row 2 and does not move up.
    EXPECT_EQ(XLSXWriter::worksheetXML({{QString()}, {QStringLiteral("7"), QStringLiteral("b")}}),
              declaration + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                            "<sheetData><row r=\"1\"></row><row r=\"2\"><c r=\"A2\"><v>7</v></c><c r=\"B2\" "
                            "t=\"inlineStr\"><is><t xml:space=\"preserve\">b</t></is></c></row></sheetData>"
                            "</worksheet>");
    // The declaration promises UTF-8, so the text after it has to be encoded that way: å takes two
    // bytes.
    EXPECT_EQ(XLSXWriter::xmlData(QStringLiteral("<å/>")), declaration + QString::fromUtf8("<å/>").toUtf8());
}

// A sheet set right to left says so in its view, before its data; one set left to right has none.
TEST(XLSXWriter, ASheetSetRightToLeftHasAViewSayingSo)
{
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    // The view has to stand before sheetData, since the format fixes the order of a worksheet's
    // child elements.
    EXPECT_EQ(XLSXWriter::worksheetXML({{QStringLiteral("א")}}, {}, Qt::RightToLeft),
              declaration + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                            "<sheetViews><sheetView rightToLeft=\"1\" workbookViewId=\"0\"/></sheetViews>"
                            "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
                  QStringLiteral("א").toUtf8() + "</t></is></c></row></sheetData></worksheet>");
    // Left to right is what a reader assumes anyway, so the element is left out.
    EXPECT_FALSE(XLSXWriter::worksheetXML({{QStringLiteral("a")}}, {}, Qt::LeftToRight).contains("sheetView"));
    XLSXSheet sheet{QStringLiteral("Sida 1"), {{QStringLiteral("א")}}};
    sheet.direction = Qt::RightToLeft;
    // Checks that the direction travels from the sheet all the way into the package. The text can
    // be searched for in the raw bytes because the entries are stored without compression.
    EXPECT_TRUE(XLSXWriter::workbookData({sheet}).contains("<sheetView rightToLeft=\"1\""));
}

TEST(XLSXWriter, ThePackageHoldsItsPartsInOrder)
{
    // The second sheet is called "Sida 4" so that its id, 2, can only come from its place in the
    // list. The third has a letter outside ASCII and an ampersand to be escaped.
    const QList<XLSXSheet> sheets = {{QStringLiteral("Sida 1"), {{QStringLiteral("a")}}},
                                     {QStringLiteral("Sida 4"), {{QStringLiteral("b")}}},
                                     {QStringLiteral("Någon & annan"), {{QStringLiteral("c")}}}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_TRUE(exporttest::writeFile(path, XLSXWriter::workbookData(sheets)));
    QString report;
    // Lets unzip test the archive before any part is looked at, so a broken container is told
    // apart from wrong XML.
    ASSERT_TRUE(exporttest::unzipTest(path, &report)) << report.toStdString();

    // The -Z1 option prints bare names, one to a line. Trimming takes off the last line break,
    // which would otherwise add an empty name to the split list.
    const QString listing =
        testsupport::runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path}).trimmed();
    EXPECT_EQ(listing.split(u'\n'), QStringList({"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                                 "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                                                 "xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml"}));

    const QString declaration =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    EXPECT_EQ(
        workbookPart(sheets, QStringLiteral("_rels/.rels")),
        declaration +
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>");
    // Each r:id here is looked up in the relationships part checked below, and that leads to the
    // sheet's own file.
    EXPECT_EQ(workbookPart(sheets, QStringLiteral("xl/workbook.xml")),
              declaration +
                  "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                  "<sheet name=\"Sida 1\" sheetId=\"1\" r:id=\"rId1\"/>"
                  "<sheet name=\"Sida 4\" sheetId=\"2\" r:id=\"rId2\"/>"
                  "<sheet name=\"Någon &amp; annan\" sheetId=\"3\" r:id=\"rId3\"/></sheets></workbook>");
    // The closing tag is part of the text looked for, so the third sheet must also be the last
    // relationship.
    const QString relationships = workbookPart(sheets, QStringLiteral("xl/_rels/workbook.xml.rels"));
    EXPECT_TRUE(relationships.contains(QStringLiteral(
        "<Relationship Id=\"rId3\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet3.xml\"/></Relationships>")))
        << relationships.toStdString();
    // The backslashes make unzip take the brackets as themselves. Unescaped, they would mean any
    // one character out of those between them.
    const QString types = workbookPart(sheets, QStringLiteral("\\[Content_Types\\].xml"));
    EXPECT_TRUE(types.startsWith(
        declaration + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" "
                      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/xl/workbook.xml\""))
        << types.toStdString();
    EXPECT_TRUE(types.endsWith("<Override PartName=\"/xl/worksheets/sheet3.xml\" "
                               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml."
                               "worksheet+xml\"/></Types>"))
        << types.toStdString();
}

// openpyxl reads what we write: the sheets in order, numbers as numbers, texts unchanged.
TEST(XLSXWriter, OpenpyxlReadsTheCells)
{
    // Each row tries something different: headings, numbers beside text, a gap in the middle, no
    // cells at all, and texts that must not be altered, among them "007" and one with spaces at
    // both ends.
    const QList<XLSXSheet> sheets = {
        {QStringLiteral("Sida 1"),
         {{QStringLiteral("Vara"), QStringLiteral("Antal"), QStringLiteral("Pris")},
          {QStringLiteral("Äpple"), QStringLiteral("12"), QStringLiteral("3,50")},
          {QStringLiteral("Päron"), QString(), QStringLiteral("1 234,5")},
          {},
          {QStringLiteral("<&>\"'"), QStringLiteral("007"), QStringLiteral("  mellanslag  ")}}},
        {QString(40, u'L'), {{QString(), QString(), QStringLiteral("x")}}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_TRUE(exporttest::writeFile(path, XLSXWriter::workbookData(sheets)));
    const QJsonArray read = exporttest::readWorkbook(path);
    // Stops the test here on a wrong count, because the lines below index into the array.
    ASSERT_EQ(read.size(), 2) << "openpyxl could not read the workbook";

    const QJsonObject first = read[0].toObject();
    EXPECT_EQ(first[QStringLiteral("name")].toString(), QStringLiteral("Sida 1"));
    const QJsonArray rows = first[QStringLiteral("rows")].toArray();
    // All five rows come back, the empty one included, so later rows keep their numbers.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].toArray(), QJsonArray({"Vara", "Antal", "Pris"}));
    // The numbers are compared as JSON numbers, so a cell holding the text "12" would fail. "3,50"
    // arrives as 3.5.
    EXPECT_EQ(rows[1].toArray(), QJsonArray({"Äpple", 12, 3.5}));
    // The cell that was never written is read as null, and the price after it stays in the third
    // column.
    EXPECT_EQ(rows[2].toArray(), QJsonArray({"Päron", QJsonValue(), 1234.5}));
    EXPECT_EQ(rows[3].toArray(), QJsonArray());
    EXPECT_EQ(rows[4].toArray(), QJsonArray({"<&>\"'", "007", "  mellanslag  "}));

    const QJsonObject second = read[1].toObject();
    // The name of 40 letters arrives with 31.
    EXPECT_EQ(second[QStringLiteral("name")].toString(), QString(31, u'L'));
    EXPECT_EQ(second[QStringLiteral("rows")].toArray()[0].toArray(),
              QJsonArray({QJsonValue(), QJsonValue(), "x"}));
}
