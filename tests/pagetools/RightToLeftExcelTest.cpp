// The Excel export of a table that reads right to left (Hebrew, from LibreOffice Writer): its
// columns in reading order, its rightmost first, each cell's words as typed, on a sheet set right to
// left, as most of the page's table text reads; a table set left to right on the same page keeps
// its columns. Read back by openpyxl. The
// expected cells are the texts given to LibreOffice (tests/data/directions/make_fixtures.py).
#include "ExportTestSupport.h"

#include "pagetools/PDFTools.h"
#include "platform/pdf/PdfDocument.h"
#include "support/PdfFixture.h"
#include "support/TransformedPdf.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray hebrewTablePdf()
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/directions/writer-hebrew-table.pdf"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The sheets of pdf's export as openpyxl reads them.
QJsonArray exportedSheets(const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tabeller.xlsx"));
    if (!PDFTools::exportExcel(platform::PdfDocument::fromData(pdf), path))
        return {};
    return exporttest::readWorkbook(path);
}

QJsonArray row(std::initializer_list<QJsonValue> cells)
{
    return QJsonArray(cells);
}

} // namespace

TEST(RightToLeftExcel, ARightToLeftTableIsWrittenInReadingOrderOnASheetSetRightToLeft)
{
    const QJsonArray expected = {
        row({QStringLiteral("מוצר"), QStringLiteral("כמות"), QStringLiteral("מחיר ליחידה")}),
        row({QStringLiteral("מנוי שנתי"), 2, 1250}),
        row({QStringLiteral("רישיון Mirvo Pro"), 1, 980}),
        row({QStringLiteral("תמיכה טכנית"), 3, 300}),
        row({}),
        row({QStringLiteral("Vara"), QStringLiteral("Antal"), QStringLiteral("Pris"), QStringLiteral("Summa")}),
        row({QStringLiteral("Support"), 3, 300, 900}),
    };
    const QByteArray source = hebrewTablePdf();
    // Wherever the producer put the page's content: moved and scaled, or turned with /Rotate and
    // its content turned back, the page reads the same; and so does the page set on its side or
    // upside down without /Rotate.
    const testsupport::PageTransform transforms[] = {
        {0, 1, {}, true},   {0, 1.5, QPointF(40, -30), true}, {90, 1, {}, true}, {270, 0.8, QPointF(10, 10), true},
        {90, 1, {}, false}, {180, 1, {}, false},              {270, 1.2, QPointF(-20, 5), false}};
    for (const testsupport::PageTransform &transform : transforms) {
        SCOPED_TRACE("turned " + std::to_string(transform.rotation) + ", scaled " + std::to_string(transform.scale));
        const QJsonArray sheets = exportedSheets(testsupport::transformedPdf(source, transform));
        ASSERT_EQ(sheets.size(), 1);
        const QJsonObject sheet = sheets.at(0).toObject();
        EXPECT_EQ(sheet.value("name").toString(), QStringLiteral("Sida 1"));
        EXPECT_TRUE(sheet.value("rightToLeft").toBool());
        EXPECT_EQ(sheet.value("rows").toArray(), expected) << QJsonDocument(sheet.value("rows").toArray()).toJson(QJsonDocument::Compact).toStdString();
    }
}

// A page of tables that read left to right is written as before: no sheet set right to left.
TEST(RightToLeftExcel, ALeftToRightTableKeepsItsColumnsAndItsSheet)
{
    testsupport::PdfFixture fixture;
    QByteArray content;
    const char *rows[][3] = {{"Vara", "Antal", "Pris"}, {"Abonnemang", "2", "1250"}, {"Support", "3", "300"}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            content += "BT /F1 11 Tf " + QByteArray::number(72 + 150 * c) + ' ' + QByteArray::number(700 - 20 * r) +
                       " Td (" + rows[r][c] + ") Tj ET\n";
    }
    fixture.addPage(content);
    const QJsonArray sheets = exportedSheets(fixture.build());
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject sheet = sheets.at(0).toObject();
    EXPECT_FALSE(sheet.value("rightToLeft").toBool());
    EXPECT_EQ(sheet.value("rows").toArray(),
              (QJsonArray{row({QStringLiteral("Vara"), QStringLiteral("Antal"), QStringLiteral("Pris")}),
                          row({QStringLiteral("Abonnemang"), 2, 1250}), row({QStringLiteral("Support"), 3, 300})}));
}
