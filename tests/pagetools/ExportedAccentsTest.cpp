// pdfLaTeX without fontenc sets each accented letter as the letter and a spacing accent of its own
// (tests/data/accents): the Word and Excel exports carry the accented letters.
#include "ExportFixtures.h"
#include "ExportTestSupport.h"

#include "pagetools/PDFTools.h"
#include "platform/pdf/PdfDocument.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::PdfDocument;

namespace {

QStringList cellsOf(const QJsonArray &sheets)
{
    QStringList cells;
    for (const QJsonValue &sheet : sheets) {
        for (const QJsonValue &row : sheet.toObject()["rows"].toArray()) {
            for (const QJsonValue &cell : row.toArray())
                cells << cell.toString();
        }
    }
    return cells;
}

} // namespace

TEST(ExportedAccents, WordAndExcelReadTheAccentedLetters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const PdfDocument document = PdfDocument::fromData(
        exporttest::readFile(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/accents/latex-no-fontenc.pdf")));

    const QString word = dir.filePath(QStringLiteral("accents.docx"));
    ASSERT_TRUE(PDFTools::exportWord(document, word));
    const QString wordText = exporttest::wordText(exporttest::readWordDocument(word));
    for (const QString &words :
         {QStringLiteral("Årets försäljning i Östergötland"), QStringLiteral("Försäljningen ökade"),
          QStringLiteral("Curaçao"), QStringLiteral("Antonín Dvořák")})
        EXPECT_TRUE(wordText.contains(words)) << words.toStdString() << "\n" << wordText.toStdString();
    EXPECT_FALSE(wordText.contains(QStringLiteral("F\u00a8o"))) << wordText.toStdString();

    const QString excel = dir.filePath(QStringLiteral("accents.xlsx"));
    ASSERT_TRUE(PDFTools::exportExcel(document, excel));
    const QStringList cells = cellsOf(exporttest::readWorkbook(excel));
    for (const QString &cell : {QStringLiteral("Område"), QStringLiteral("Försäljning"),
                                QStringLiteral("Göteborg"), QStringLiteral("Malmö")})
        EXPECT_TRUE(cells.contains(cell)) << cell.toStdString() << "\n" << cells.join(u'|').toStdString();
}
