#include "pagetools/AttributedPageText.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"
#include "tables/DisplayedPage.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::PdfTextChar;

namespace {

PdfTextChar character(char32_t code, int line, const char *family = "Helvetica", double size = 12,
                      bool bold = false)
{
    PdfTextChar c;
    c.code = code;
    c.line = line;
    c.fontFamily = QString::fromLatin1(family);
    c.fontSize = size;
    c.bold = bold;
    return c;
}

QString textOf(const std::vector<AttributedRun> &runs)
{
    QString text;
    for (const AttributedRun &run : runs)
        text += run.text;
    return text;
}

} // namespace

TEST(AttributedPageText, LinesEndInLineFeedsAndEqualAttributesShareARun)
{
    const std::vector<AttributedRun> runs = AttributedPageText::fromCharacters({
        character(U'A', 0),
        character(U'b', 0),
        character(0, 0), // a glyph without text
        character(U'\n', 0),
        character(U'C', 1, "Helvetica", 12, true),
        character(U'd', 1, "Helvetica", 12, true),
        character(U' ', 1),
        character(U'e', 1, "Times", 12),
        character(U'f', 3, "Times", 12),
    });
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, QStringLiteral("Ab\n"));
    EXPECT_EQ(runs[1].text, QStringLiteral("Cd"));
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].text, QStringLiteral(" "));
    EXPECT_EQ(runs[3].text, QStringLiteral("e\nf\n"));
    EXPECT_EQ(runs[3].fontFamily, QStringLiteral("Times"));
    EXPECT_TRUE(AttributedPageText::fromCharacters({}).empty());
}

// The reader may start a new line within one visual row (wider spaces after a sentence, a table's
// next cell): that line continues the row after one space; a line further down, or back to where
// its row started (the left, or the right of lines that read right to left), starts a paragraph.
TEST(AttributedPageText, ALineOnTheSameRowContinuesIt)
{
    const auto at = [](char32_t code, int line, double x, double y, double height = 10) {
        PdfTextChar c = character(code, line);
        c.box = QRectF(x, y, 5, height);
        return c;
    };
    const auto rtl = [](PdfTextChar c) {
        c.rightToLeft = true;
        return c;
    };
    const struct {
        const char *name;
        std::vector<PdfTextChar> characters;
        QString text;
        bool rightToLeft = false; // the lines read right to left
    } cases[] = {
        {"further right on the row", {at(U'a', 0, 10, 700), at(U'b', 1, 40, 702)}, "a b\n"},
        {"after a space of its own",
         {at(U'a', 0, 10, 700), at(U' ', 0, 15, 700), at(U'b', 1, 40, 700)},
         "a b\n"},
        {"the next row", {at(U'a', 0, 10, 700), at(U'b', 1, 40, 690)}, "a\nb\n"},
        {"back to the left", {at(U'a', 0, 40, 700), at(U'b', 1, 10, 700)}, "a\nb\n"},
        // Lines that read right to left: the row goes on to the left.
        {"further left in a right-to-left row",
         {rtl(at(U'א', 0, 40, 700)), rtl(at(U'ב', 1, 10, 700))},
         "א ב\n",
         true},
        {"back to the right in a right-to-left row",
         {rtl(at(U'א', 0, 10, 700)), rtl(at(U'ב', 1, 40, 700))},
         "א\nב\n",
         true},
        {"half a height apart is another row", {at(U'a', 0, 10, 700), at(U'b', 1, 40, 705)}, "a\nb\n"},
    };
    for (const auto &c : cases) {
        const std::vector<bool> lines(2, c.rightToLeft);
        EXPECT_EQ(textOf(AttributedPageText::fromCharacters(c.characters, 0, lines)), c.text) << c.name;
    }
    // The same rows on a page turned each way, its text set to read as shown (a landscape page):
    // rows are read as the page is shown.
    for (const int rotation : {90, 180, 270}) {
        const DisplayedPage back(-rotation);
        for (const auto &c : cases) {
            std::vector<PdfTextChar> turned = c.characters;
            for (PdfTextChar &t : turned) {
                t.box = back.rect(t.box);
                t.direction = back.vector(QPointF(1, 0));
            }
            const std::vector<bool> lines(2, c.rightToLeft);
            EXPECT_EQ(textOf(AttributedPageText::fromCharacters(turned, rotation, lines)), c.text)
                << c.name << ", turned " << rotation;
        }
    }
}

TEST(AttributedPageText, APagesLinesInReadingOrderWithTheirStyles)
{
    testsupport::PdfFixture pdf;
    pdf.addPage("BT /F1 12 Tf 72 700 Td (Vanlig text) Tj ET "
                "BT 1 0 0 rg /F4 16 Tf 72 670 Td (Fet och r\xf6"
                "d) Tj ET "
                "BT 0 0 0 rg /F2 10 Tf 72 640 Td (Sista raden) Tj ET");
    pdf.addPage("");
    const platform::PdfDocument doc = platform::PdfDocument::fromData(pdf.build());
    const std::vector<AttributedRun> runs = AttributedPageText::of(doc.page(0));
    EXPECT_EQ(textOf(runs), QStringLiteral("Vanlig text\nFet och röd\nSista raden\n"));
    const auto bold = std::find_if(runs.begin(), runs.end(), [](const AttributedRun &r) { return r.bold; });
    ASSERT_NE(bold, runs.end());
    EXPECT_TRUE(bold->text.startsWith(QStringLiteral("Fet och")));
    EXPECT_EQ(bold->fontFamily, QStringLiteral("Helvetica"));
    EXPECT_EQ(bold->fontSize, 16);
    EXPECT_EQ(bold->red, 1.0f);
    EXPECT_EQ(bold->green, 0.0f);
    EXPECT_EQ(runs.back().fontFamily, QStringLiteral("Times"));
    EXPECT_EQ(runs.back().fontSize, 10);
    EXPECT_TRUE(AttributedPageText::of(doc.page(1)).empty());
}

// Lines that do not read left to right go to the Word export as they read: right-to-left text in
// logical order, a column set downwards and a line turned upside down each one line.
TEST(AttributedPageText, LinesOfEveryDirectionAsTheyRead)
{
    const struct {
        const char *file;
        QString text;
    } cases[] = {
        {"writer-hebrew-arabic.pdf", QStringLiteral("הצעת מחיר\nהמחיר הוא 1250 כולל Mirvo לשנה\nמחיר סופי\n"
                                                    "عرض السعر النهائي\n")},
        {"hebrew-glyph-orders.pdf", QStringLiteral("שלום עולם 2026 מחיר\nשלום עולם 2026 מחיר\n")},
        {"vertical-cjk.pdf", QStringLiteral("縦書きの見積書\n価格は千円です\n")},
        {"turned-180.pdf", QStringLiteral("Offert till Kund AB\nSumma att betala 1 250 kr\n")},
    };
    for (const auto &c : cases) {
        QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/directions/") + QLatin1String(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        const platform::PdfDocument doc = platform::PdfDocument::fromData(file.readAll());
        EXPECT_EQ(textOf(AttributedPageText::of(doc.page(0))), c.text) << c.file;
    }
}

// A line that reads right to left is a paragraph that reads right to left, its Hebrew runs read
// right to left and its numbers and Latin words not; a right-to-left table's row read in pieces,
// its number cells too, stays one paragraph.
TEST(AttributedPageText, RightToLeftLinesAreRightToLeftParagraphs)
{
    const auto read = [](const char *name) {
        QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/directions/") + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return AttributedPageText::of(platform::PdfDocument::fromData(file.readAll()).page(0));
    };
    const std::vector<AttributedRun> mixed = read("writer-hebrew-mixed.pdf");
    EXPECT_EQ(textOf(mixed),
              QStringLiteral("מחיר: 1,250.00 ₪ for Model X-200\nהסכום לתשלום: EUR 123.50 כולל\n"
                             "(מספר 5521) הוא מספר ההזמנה\nההזמנה כוללת Mirvo Pro Office Suite\n"
                             "ותמיכה טכנית לשנה\n"));
    bool opensParagraph = true;
    for (const AttributedRun &run : mixed) {
        EXPECT_EQ(run.rightToLeftParagraph, opensParagraph) << run.text.toStdString();
        opensParagraph = run.text.endsWith(u'\n');
        const QString letters = run.text.trimmed();
        if (letters.contains(QStringLiteral("Mirvo")) || letters.contains(QStringLiteral("1,250.00"))) {
            EXPECT_FALSE(run.rightToLeft) << run.text.toStdString();
        }
        if (letters.startsWith(QStringLiteral("ההזמנה")) || letters.startsWith(QStringLiteral("מחיר"))) {
            EXPECT_TRUE(run.rightToLeft) << run.text.toStdString();
        }
    }
    EXPECT_TRUE(textOf(read("writer-hebrew-table.pdf")).contains(QStringLiteral("\nמנוי שנתי 2 1250\n")));
}
