// The rulings a page draws, read with its text: stroked lines along an axis and thin filled
// rectangles, in page space; nothing for curves, slanted lines, large fills or what is drawn in
// white.
#include "platform/pdf/PageRulings.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Puts content on a single page and returns the rulings' areas in the order they are reported. The
// characters of the same pass go to the callback, which appends them to text when the caller gave
// one; the reading runs once, before the loop body starts.
std::vector<QRectF> rulingsOf(const QByteArray &content, const QByteArray &pageExtra = {}, QString *text = nullptr)
{
    testsupport::PdfFixture pdf;
    pdf.addPage(content, pageExtra);
    const PdfDocument document = PdfDocument::fromData(pdf.build());
    std::vector<QRectF> areas;
    for (const PdfRuling &ruling : forEachCharacterAndRuling(document.page(0), [&](const PdfTextChar &c) {
             if (text)
                 *text += c.text();
         }))
        areas.push_back(ruling.area);
    return areas;
}

// Compares the four edges rather than position and size, each to within 0.01 point, so small
// rounding in the coordinates doesn't fail a case.
bool sameArea(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) < 0.01 && std::abs(a.right() - b.right()) < 0.01 &&
           std::abs(a.top() - b.top()) < 0.01 && std::abs(a.bottom() - b.bottom()) < 0.01;
}

} // namespace

TEST(PageRulings, StrokedAxisLinesAndThinFillsAreRulings)
{
    // A stroke's area is its line widened by half the pen on either side: 1 w at y 700 covers
    // 699.5 to 700.5. The matrix scales the pen too, so 0.5 w under a scale of 2 is 1 point thick,
    // around y 20. An empty list means that nothing may be reported.
    const struct {
        const char *name;
        QByteArray content;
        std::vector<QRectF> rulings;
    } cases[] = {
        {"a stroked line", "1 w 100 700 m 300 700 l S", {QRectF(100, 699.5, 200, 1)}},
        {"a stroked vertical, drawn upwards", "2 w 50 100 m 50 400 l S", {QRectF(49, 100, 2, 300)}},
        {"each side of a stroked rectangle", "0.5 w 100 100 200 50 re S",
         {QRectF(100, 99.75, 200, 0.5), QRectF(299.75, 100, 0.5, 50), QRectF(100, 149.75, 200, 0.5),
          QRectF(99.75, 100, 0.5, 50)}},
        {"a thin filled rectangle (a rule)", "72 500 300 0.4 re f", {QRectF(72, 500, 300, 0.4)}},
        {"a line under a scaled matrix", "q 2 0 0 2 0 0 cm 0.5 w 10 10 m 60 10 l S Q", {QRectF(20, 19.5, 100, 1)}},
        {"a slanted line", "1 w 100 100 m 300 200 l S", {}},
        {"a curve", "1 w 100 100 m 150 200 250 200 300 100 c S", {}},
        {"a large fill (a shaded cell)", "0.9 g 72 500 300 20 re f", {}},
        {"a short thick fill (a bullet)", "72 500 3 3 re f", {}},
        {"a white line", "1 1 1 RG 1 w 100 700 m 300 700 l S", {}},
        {"a thick stroke", "8 w 100 700 m 300 700 l S", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QRectF> read = rulingsOf(c.content);
        // Guards the indexing below and, for the cases with no rulings, is the whole check. Order
        // counts as well: a rectangle's sides are expected as its path runs, from y 100 to the
        // right side, then y 150, then the left.
        ASSERT_EQ(read.size(), c.rulings.size());
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_TRUE(sameArea(read[i], c.rulings[i])) << read[i].x() << ' ' << read[i].y() << ' ' << read[i].width()
                                                     << ' ' << read[i].height();
    }
}

// On a rotated page rulings stay in page space, beside the text read in the same pass.
TEST(PageRulings, RulingsComeInPageSpaceWithTheText)
{
    QString text;
    // The same line as in the first case above, so the same area is expected: /Rotate 90 must
    // neither swap its width and height nor move it.
    const std::vector<QRectF> read =
        rulingsOf("BT /F1 11 Tf 100 710 Td (Summa) Tj ET 1 w 100 700 m 300 700 l S", "/Rotate 90", &text);
    EXPECT_EQ(text, QStringLiteral("Summa"));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(sameArea(read[0], QRectF(100, 699.5, 200, 1)));
}
