// Selected page text as copied: a row as the page shows it is one line, however the reader parted
// it. Cells of a table row are joined by tabs, the pieces of a justified line cut after a wide
// sentence gap by a space; rows by line breaks. A page turned, scaled or moved copies the same.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "platform/pdf/text/PdfTextSelection.h"
#include "support/PdfFixture.h"
#include "support/TransformedPdf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::copiedText;
using platform::PdfDocument;
using platform::PdfTextChar;

QString copiedPage(const QByteArray &pdf)
{
    const std::vector<PdfTextChar> chars = platform::readingCharacters(PdfDocument::fromData(pdf).page(0));
    return copiedText(chars, 0, int(chars.size()));
}

// Text shown at x on a baseline, in 12-point Helvetica; words of a cell set apart by Tw.
QByteArray copyFixtureText(double x, double y, const char *text, double wordSpacing = 0)
{
    return QByteArray("BT /F1 12 Tf ") + QByteArray::number(wordSpacing) + " Tw " + QByteArray::number(x) +
           " " + QByteArray::number(y) + " Td (" + text + ") Tj ET\n";
}

QByteArray copyFixturePage(const QByteArray &content)
{
    testsupport::PdfFixture pdf;
    pdf.addPage(content);
    return pdf.build();
}

// A table: a header, two rows of one-word cells and one row whose first cell has words.
QByteArray copyFixtureTable()
{
    QByteArray content;
    const char *rows[][3] = {
        {"Frukt", "Antal", "Pris"}, {"\xc4pple", "12", "3,50"}, {"Gula p\xe4ron", "7", "4,25"}};
    double y = 700;
    for (const auto &row : rows) {
        content += copyFixtureText(72, y, row[0]) + copyFixtureText(250, y, row[1]) +
                   copyFixtureText(380, y, row[2]);
        y -= 20;
    }
    return copyFixturePage(content);
}

} // namespace

TEST(CopiedText, ATableRowIsOneLineItsCellsJoinedByTabs)
{
    EXPECT_EQ(copiedPage(copyFixtureTable()),
              QStringLiteral("Frukt\tAntal\tPris\nÄpple\t12\t3,50\nGula päron\t7\t4,25"));
}

// Part of a row: from inside one cell to inside the last, still one line.
TEST(CopiedText, APartOfARowIsOneLineToo)
{
    const std::vector<PdfTextChar> chars =
        platform::readingCharacters(PdfDocument::fromData(copyFixtureTable()).page(0));
    QString all;
    for (const PdfTextChar &c : chars)
        all += c.text();
    const int from = int(all.indexOf(QStringLiteral("pple")));
    const int to = int(all.indexOf(QStringLiteral("3,5"))) + 3;
    ASSERT_GT(from, 0);
    EXPECT_EQ(copiedText(chars, from, to), QStringLiteral("pple\t12\t3,5"));
    EXPECT_EQ(copiedText(chars, from, from), QString());
}

// The gap between two pieces of one row, swept from just over what parts a row into pieces to
// three ems, on a row whose words stand 0.45 em apart (a justified line stretched): up to twice
// that it is a sentence's gap, joined by a space; wider, a cell's, joined by a tab. Word spaces are
// drawn as space glyphs widened by Tw, as a justifying producer sets them.
TEST(CopiedText, APieceGapWiderThanTwoWordSpacesIsATab)
{
    const double em = 12;
    const double space = 0.278 * em; // Helvetica's space glyph
    const double wordSpace = 0.45 * em;
    // "Detta är" and "En till": the first piece's width, its word space widened.
    const double firstWidth =
        (0.722 + 0.556 + 0.278 + 0.278 + 0.556) * em + space + (wordSpace - space) + (0.556 + 0.333) * em;
    for (double gap = 0.7; gap <= 3.0; gap += 0.05) {
        if (std::abs(gap - 0.9) < 0.06)
            continue; // at twice the word space: either
        SCOPED_TRACE(std::to_string(gap));
        const QByteArray content =
            copyFixtureText(72, 700, "Detta \xe4r", wordSpace - space) +
            copyFixtureText(72 + firstWidth + gap * em, 700, "En till", wordSpace - space);
        const QString copied = copiedPage(copyFixturePage(content));
        const QString expected =
            gap > 0.9 ? QStringLiteral("Detta är\tEn till") : QStringLiteral("Detta är En till");
        EXPECT_EQ(copied, expected);
    }
}

// One-word pieces have no word space of their own: a nominal one of a quarter em stands in, so
// any gap wide enough for the reader to part the row there is a cell's; a narrower one is the
// reader's own word space.
TEST(CopiedText, OneWordCellsAreTabbedWhereverTheReaderPartsThem)
{
    const double width = (0.667 + 0.556 + 0.833 + 0.833 + 0.556) * 12; // "Summa" in Helvetica
    int parted = 0;
    for (double gap = 0.3; gap <= 4.0; gap += 0.1) {
        SCOPED_TRACE(std::to_string(gap));
        const QByteArray pdf = copyFixturePage(copyFixtureText(72, 700, "Summa") +
                                               copyFixtureText(72 + width + gap * 12, 700, "120"));
        const std::vector<PdfTextChar> chars =
            platform::readingCharacters(PdfDocument::fromData(pdf).page(0));
        ASSERT_FALSE(chars.empty());
        const bool pieces = chars.front().line != chars.back().line;
        parted += pieces;
        EXPECT_EQ(copiedText(chars, 0, int(chars.size())),
                  pieces ? QStringLiteral("Summa\t120") : QStringLiteral("Summa 120"));
        if (gap >= 2) {
            EXPECT_TRUE(pieces);
        }
    }
    EXPECT_GT(parted, 10);
}

// What is read must not depend on where the producer put the page: turned by /Rotate, scaled,
// moved, or all at once, the table copies the same.
TEST(CopiedText, APageTurnedScaledOrMovedCopiesTheSame)
{
    const QString expected = copiedPage(copyFixtureTable());
    const testsupport::PageTransform transforms[] = {
        {90, 1, {}, true}, {180, 1, {}, true},        {270, 1, {}, true},
        {0, 2, {}, true},  {0, 0.5, {30, -40}, true}, {90, 1.5, {10, 10}, true},
    };
    for (const testsupport::PageTransform &transform : transforms) {
        SCOPED_TRACE(std::to_string(transform.rotation) + " " + std::to_string(transform.scale));
        EXPECT_EQ(copiedPage(testsupport::transformedPdf(copyFixtureTable(), transform)), expected);
    }
}

// A page set on its side (its text running up the page): the rows still copy as lines.
TEST(CopiedText, APageSetOnItsSideCopiesItsRows)
{
    const QString copied = copiedPage(testsupport::transformedPdf(copyFixtureTable(), {90, 1, {}, false}));
    EXPECT_EQ(copied, QStringLiteral("Frukt\tAntal\tPris\nÄpple\t12\t3,50\nGula päron\t7\t4,25"));
}
