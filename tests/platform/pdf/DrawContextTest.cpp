/*
 * Edits existing pages and checks the result: taking glyphs out by rectangle, filling, writing
 * text, and keeping the page as it was when the callback throws or a removal is refused. The tests
 * build a small PDF with the fixture, edit page 0 through drawOnPage, and then read the characters
 * from a document reopened from doc.write(), so the saved bytes are judged and not just the state
 * in memory. Rectangles are in page space with y upwards, whatever the page's rotation or media
 * box.
 */
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "platform/pdf/drawing/Font.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

using platform::DrawContext;
using platform::PdfDocument;
using testsupport::PdfFixture;

namespace {

QString textOf(const std::vector<platform::PdfTextChar> &chars)
{
    QString text;
    for (const auto &c : chars)
        text += c.text();
    return text;
}

void expectNear(const QRectF &a, const QRectF &b)
{
    EXPECT_NEAR(a.left(), b.left(), 0.01);
    EXPECT_NEAR(a.top(), b.top(), 0.01);
    EXPECT_NEAR(a.width(), b.width(), 0.01);
    EXPECT_NEAR(a.height(), b.height(), 0.01);
}

// The bounding box of the pixels of one colour.
QRect pixelsOf(const QImage &image, const QColor &color)
{
    // Starts null, and uniting a null QRect with a pixel gives that pixel, so the result stays
    // null if nothing matches. The match is exact: blended edge pixels do not count.
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                found |= QRect(x, y, 1, 1);
    return found;
}

struct RemovalCase {
    // Becomes the last part of the test's name, so it has to be unique and made of characters
    // gtest accepts there.
    const char *name;
    QByteArray mediaBox;
    QByteArray pageExtra;
    QByteArray content;
    QByteArray resources;
    // When set, the text comes from a form that the test adds and registers as /Fm0, the name the
    // content has to call.
    bool withForm;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of RemovalCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const RemovalCase &c, std::ostream *os)
{
    *os << c.name;
}

class TextRemoval : public ::testing::TestWithParam<RemovalCase> {};

} // namespace

// "Upper" sits on the baseline y = 700 and "Lower" 10 points below it, set tighter than the
// fonts' boxes: removing at the upper line's glyph centres takes exactly its letters.
TEST_P(TextRemoval, TakesOnlyGlyphsCentredInTheRect)
{
    const RemovalCase &c = GetParam();
    PdfFixture pdf;
    QByteArray resources = c.resources;
    if (c.withForm) {
        // The offsets add up to the same place as in the other cases: 12 + 10 (form matrix) + 50
        // (cm) = 72 across and 580 + 20 + 100 = 700 up. One removal rectangle therefore fits every
        // case.
        const int form =
            pdf.addForm("BT /F1 12 Tf 12 580 Td (Upper) Tj 0 -10 Td (Lower) Tj ET", "[1 0 0 1 10 20]");
        resources += "/XObject << /Fm0 " + QByteArray::number(form) + " 0 R >>";
    }
    pdf.addPage(c.content, c.pageExtra, c.mediaBox, resources);
    PdfDocument doc = PdfDocument::fromData(pdf.build());
    const auto before = doc.page(0).characters();
    ASSERT_EQ(textOf(before), "UpperLower");

    // The band runs from y = 698 to 706. The lines are 10 points apart and the band is 8 high, so
    // matching glyph centres of both lines cannot fall inside it.
    platform::drawOnPage(doc, 0, [](DrawContext &draw) { draw.removeText(QRectF(60, 698, 100, 8)); });
    const auto after = PdfDocument::fromData(doc.write()).page(0).characters();
    EXPECT_EQ(textOf(after), "Lower");
    // Stops here on a mismatch, since the loop indexes before[5 + i]: "Lower" is characters 5 to 9
    // of "UpperLower", and its glyphs must not have moved.
    ASSERT_EQ(after.size(), 5u);
    for (size_t i = 0; i < after.size(); ++i)
        expectNear(after[i].box, before[5 + i].box);
}

// The kerned case checks that the surviving line keeps its TJ adjustments. The rotated case has a
// media box starting at (50, 100) and still uses the same rectangle, so coordinates are neither
// turned with the page nor counted from the box's corner.
INSTANTIATE_TEST_SUITE_P(
    Places, TextRemoval,
    ::testing::Values(
        RemovalCase{"pageContent", "[0 0 612 792]", "",
                    "BT /F1 12 Tf 72 700 Td (Upper) Tj 0 -10 Td (Lower) Tj ET", "", false},
        RemovalCase{"kernedArray", "[0 0 612 792]", "",
                    "BT /F1 12 Tf 72 700 Td [(Up) -20 (per)] TJ 0 -10 Td [(Lo) 30 (wer)] TJ ET", "", false},
        RemovalCase{"rotatedShiftedPage", "[50 100 612 792]", "/Rotate 90",
                    "BT /F1 12 Tf 72 700 Td (Upper) Tj 0 -10 Td (Lower) Tj ET", "", false},
        RemovalCase{"formXObjectUnderCm", "[0 0 612 792]", "", "q 1 0 0 1 50 100 cm /Fm0 Do Q", "", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DrawContext, DrawsTextAndFillsInPageSpaceOnTopOfTheContent)
{
    PdfFixture pdf;
    pdf.addPage("BT /F1 12 Tf 72 700 Td (Old) Tj ET", "/Rotate 270", "[100 100 500 900]");
    PdfDocument doc = PdfDocument::fromData(pdf.build());
    const platform::Font font = platform::Font::resolve("DejaVuSans");
    platform::drawOnPage(doc, 0, [&](DrawContext &draw) {
        draw.fillRect(QRectF(200, 300, 50, 40), QColor(255, 0, 0));
        draw.drawText("Ny", font, 20, QPointF(150, 400), QColor(0, 0, 255));
    });
    const PdfDocument saved = PdfDocument::fromData(doc.write());
    const platform::PdfPage page = saved.page(0);
    EXPECT_EQ(page.rotation(), 270);
    const auto chars = page.characters();
    ASSERT_EQ(textOf(chars), "OldNy");
    // Index 3 is the "N", the first drawn character after the three of "Old".
    EXPECT_EQ(chars[3].fontName, "DejaVuSans");
    EXPECT_EQ(chars[3].fontSize, 20.0);
    EXPECT_EQ(chars[3].blue, 1.0f);
    EXPECT_NEAR(chars[3].box.left(), 150.0, 0.01);
    // With y upwards, QRectF's top() is the lower edge on the page: the box reaches below the
    // baseline at 400 and, at size 20, more than 12 points above it.
    EXPECT_LT(chars[3].box.top(), 400.0);
    EXPECT_GT(chars[3].box.bottom(), 412.0);

    // Shown turned by 270 degrees: page x runs up from the bitmap's bottom, page y leftwards
    // from its right edge.
    const QImage image = page.render(1.0);
    // The media box is 400 wide and 800 high, and the quarter turn swaps the two.
    ASSERT_EQ(image.size(), QSize(800, 400));
    // The fill covers x 200 to 250 and y 300 to 340. Measured from the box's far corner (500,
    // 900), that puts its left at 900 - 340 = 560 and its top at 500 - 250 = 250, with width and
    // height swapped.
    EXPECT_EQ(pixelsOf(image, QColor(255, 0, 0)), QRect(900 - 340, 500 - 250, 40, 50));
}

TEST(DrawContext, NothingLandsWhenTheDrawingThrows)
{
    PdfFixture pdf;
    pdf.addPage("BT /F1 12 Tf 72 700 Td (Kept) Tj ET");
    PdfDocument doc = PdfDocument::fromData(pdf.build());
    const platform::Font font = platform::Font::resolve("Helvetica");
    EXPECT_THROW(platform::drawOnPage(doc, 0,
                                      [&](DrawContext &draw) {
                                          // The removal reports success inside the callback, yet
                                          // it must not reach the page once the callback throws.
                                          EXPECT_TRUE(draw.removeText(QRectF(60, 690, 100, 30)).removed);
                                          draw.drawText("Lost", font, 12, QPointF(72, 600), Qt::black);
                                          throw std::runtime_error("stop");
                                      }),
                 std::runtime_error);
    EXPECT_EQ(textOf(PdfDocument::fromData(doc.write()).page(0).characters()), "Kept");
    // The document has one page, so index 1 is out of range.
    EXPECT_THROW(platform::drawOnPage(doc, 1, [](DrawContext &) {}), platform::PdfError);
}

// Where the content cannot be followed (a font the page lacks, which MuPDF shows in a stand-in),
// taking glyphs out could hit the wrong ones: the check finds it and the content stays as it was.
TEST(DrawContext, ARemovalThatWouldTakeOtherGlyphsIsNotKept)
{
    PdfFixture pdf;
    pdf.addPage("BT /F1 12 Tf 72 700 Td (AB) Tj /F9 12 Tf (CD) Tj /F1 12 Tf (EF) Tj ET");
    PdfDocument doc = PdfDocument::fromData(pdf.build());
    const auto before = doc.page(0).characters();
    ASSERT_EQ(textOf(before), "ABCDEF");
    const QRectF cd = before[2].box.united(before[3].box);
    // Qualified because the fixture class above has the same short name, and declared outside the
    // lambda so that the result can be checked after drawOnPage returns.
    platform::TextRemoval removal;
    platform::drawOnPage(doc, 0, [&](DrawContext &draw) { removal = draw.removeText(cd); });
    EXPECT_FALSE(removal.removed);
    EXPECT_FALSE(removal.keptBecause.isEmpty());
    const auto after = PdfDocument::fromData(doc.write()).page(0).characters();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        expectNear(after[i].box, before[i].box);
}
