// pdfLaTeX without fontenc sets each accented letter as the letter and a spacing accent of its own
// (tests/data/accents): the text lines read the accented letters, as a reader sees them.
#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(AccentedTextLines, ReadTheAccentedLettersOfAPdfLatexPageWithoutFontenc)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/accents/latex-no-fontenc.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const platform::PdfDocument doc = platform::PdfDocument::fromData(file.readAll());
    QStringList lines;
    for (const PDFTextLine &line : CorePDFDocument::extractTextLines(doc.page(0)))
        lines << line.text;
    const QString text = lines.join(u'\n');

    EXPECT_EQ(lines.value(0), QStringLiteral("Årets försäljning i Östergötland")) << text.toStdString();
    for (const QString &words :
         {QStringLiteral("Försäljningen ökade under året. Åsa på Älvsjö och Östen i Ängelholm"),
          QStringLiteral("ÅÄÖ och åäö står i varje stycke."), QStringLiteral("Område"),
          QStringLiteral("Göteborg"), QStringLiteral("Malmö"),
          QStringLiteral("En café med crème brûlée, en fête på slottet, señor Muñoz i Curaçao"),
          QStringLiteral("Antonín Dvořák på scenen."),
          // Accents over no letter stay as drawn, and so do the typewriter's caret and tilde.
          QStringLiteral("Tecken utan bokstav: \u02c6 och \u02dc och \u00a8 står kvar."),
          QStringLiteral("I maskinskrift: a^b och"), QStringLiteral("c~d och")})
        EXPECT_TRUE(text.contains(words)) << words.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(text.count(QChar(0x00a8)), 1) << text.toStdString();
}
