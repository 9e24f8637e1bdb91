/*
 * Creates annotations on a one-page document held in memory, changes them, and checks them either
 * in place or in a second document opened from the written bytes. The detour through the bytes
 * shows that an entry reached the file and does not live only in the handle. Coordinates are in
 * page space, with y growing upwards, so the top() of a QRectF is the lower edge on the page. The
 * comparison helpers allow small rounding differences where exact equality is not needed.
 */
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "platform/pdf/drawing/PdfAnnotation.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

using platform::PdfAnnotation;
using platform::PdfDocument;

namespace {

// Both arguments are raw PDF syntax: pageExtra holds further entries for the page dictionary, such
// as /Rotate 90, and mediaBox gives left, bottom, right and top, not a width and height.
PdfDocument onePage(const QByteArray &pageExtra = {}, const QByteArray &mediaBox = "[0 0 612 792]")
{
    testsupport::PdfFixture fixture;
    fixture.addPage("BT /F1 12 Tf 72 700 Td (Text) Tj ET", pageExtra, mediaBox);
    return PdfDocument::fromData(fixture.build());
}

PdfDocument reopened(const PdfDocument &document)
{
    return PdfDocument::fromData(document.write());
}

void expectNear(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.left(), expected.left(), 0.01);
    EXPECT_NEAR(actual.top(), expected.top(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

// An absent colour never matches. Alpha is not compared, and the 0.01 tolerance is a little over
// two steps of an 8-bit channel (2 / 255 ≈ 0.008).
bool sameColor(const std::optional<QColor> &a, const QColor &b)
{
    return a && std::abs(a->redF() - b.redF()) < 0.01 && std::abs(a->greenF() - b.greenF()) < 0.01 &&
           std::abs(a->blueF() - b.blueF()) < 0.01;
}

} // namespace

// All setters run for each of the 3 × 8 combinations, so a Square also carries a line, a quad and
// a text style. Entries that the subtype itself has no use for must survive the write too.
TEST(PdfAnnotation, EverySubtypeKeepsItsEntriesThroughAWriteInPageSpace)
{
    // Rotated pages and boxes that do not start at the origin: the rect stays in page space.
    const std::vector<std::pair<QByteArray, QByteArray>> pages = {
        {{}, "[0 0 612 792]"}, {"/Rotate 90", "[0 0 612 792]"}, {"/Rotate 270", "[100 50 712 842]"}};
    const QStringList subtypes = {"FreeText",  "Square",    "Circle",    "Line",
                                  "Highlight", "Underline", "StrikeOut", "Stamp"};
    for (const auto &[extra, box] : pages) {
        for (const QString &subtype : subtypes) {
            SCOPED_TRACE((subtype + " " + extra + " " + box).toStdString());
            PdfDocument document = onePage(extra, box);
            // Covers x 150 to 270 and y 300 to 340. On the third page, whose box starts at (100,
            // 50), a rect counted from the box corner would read back as (50, 250).
            const QRectF rect(150, 300, 120, 40);
            PdfAnnotation made = PdfAnnotation::create(document.page(0), subtype, rect);
            made.setColor(QColor::fromRgbF(0.1, 0.2, 0.9));
            made.setInteriorColor(QColor::fromRgbF(1, 0.5, 0));
            made.setSolidBorder(3);
            made.setOpacity(0.5);
            made.setContents(QStringLiteral("Åtta öl"));
            made.setStringValue("PagraType", "textbox");
            made.setFlags(platform::AnnotationFlag::print);
            made.addQuad(rect);
            made.setLine({150, 310}, {270, 330});
            made.setTextStyle({"DejaVu Sans", 14, QColor::fromRgbF(0, 0.5, 0)});

            const PdfDocument back = reopened(document);
            const std::vector<PdfAnnotation> found = PdfAnnotation::onPage(back.page(0));
            ASSERT_EQ(found.size(), 1u);
            const PdfAnnotation &a = found[0];
            EXPECT_EQ(a.subtype(), subtype);
            expectNear(a.rect(), rect);
            EXPECT_TRUE(sameColor(a.color(), QColor::fromRgbF(0.1, 0.2, 0.9)));
            EXPECT_TRUE(sameColor(a.interiorColor(), QColor::fromRgbF(1, 0.5, 0)));
            EXPECT_EQ(a.borderWidth(), 3.0);
            EXPECT_NEAR(a.opacity(), 0.5, 1e-6);
            EXPECT_EQ(a.contents(), QStringLiteral("Åtta öl"));
            EXPECT_EQ(a.stringValue("PagraType"), QStringLiteral("textbox"));
            EXPECT_EQ(a.flags(), platform::AnnotationFlag::print);
            ASSERT_EQ(a.quadPoints().size(), 1);
            EXPECT_EQ(a.quadPoints()[0][0], QPointF(150, 340)); // upper left first
            // The last corner is the lower right: x is 150 + 120 = 270 and y is the smaller value,
            // 300. The line above has the larger one, 300 + 40 = 340.
            EXPECT_EQ(a.quadPoints()[0][3], QPointF(270, 300));
            EXPECT_EQ(a.line(), std::pair(QPointF(150, 310), QPointF(270, 330)));
            const auto style = a.textStyle();
            ASSERT_TRUE(style);
            EXPECT_EQ(style->fontName, "DejaVu Sans");
            EXPECT_EQ(style->size, 14);
            EXPECT_TRUE(sameColor(style->color, QColor::fromRgbF(0, 0.5, 0)));
            // No standard stamp name: MuPDF would draw its own stamp over ours.
            EXPECT_EQ(a.nameValue("Name"), std::nullopt);
        }
    }
}

TEST(PdfAnnotation, AHandleOfARemovedAnnotationTouchesNothing)
{
    PdfDocument document = onePage();
    PdfAnnotation first = PdfAnnotation::create(document.page(0), "Square", {10, 10, 50, 50});
    PdfAnnotation second = PdfAnnotation::create(document.page(0), "Circle", {100, 100, 50, 50});
    // Removal goes through the other handle below, so this copy shows that validity belongs to the
    // annotation and not to the handle that removed it.
    const PdfAnnotation copy = first;
    first.remove();
    EXPECT_FALSE(copy.isValid());
    EXPECT_THROW(copy.rect(), platform::PdfError);
    EXPECT_THROW(PdfAnnotation(copy).setColor(Qt::red), platform::PdfError);
    // The object number can still be asked for after the removal, unlike the rect, and looking it
    // up on the page finds nothing.
    EXPECT_FALSE(PdfAnnotation::find(document.page(0), copy.objectNumber()));
    EXPECT_TRUE(second.isValid());
    ASSERT_EQ(PdfAnnotation::onPage(document.page(0)).size(), 1u);
    EXPECT_EQ(PdfAnnotation::onPage(document.page(0))[0], second);

    // A deleted page takes its annotations with it.
    document.removePage(0);
    EXPECT_FALSE(second.isValid());
}

TEST(PdfAnnotation, ARestoredAnnotationComesBackWithItsEntriesAndAppearance)
{
    PdfDocument document = onePage();
    PdfAnnotation made = PdfAnnotation::create(document.page(0), "Stamp", {100, 100, 120, 40});
    made.setStringValue("PagraType", "textstamp");
    made.setAppearance([](platform::DrawContext &c) { c.fillRect({100, 100, 120, 40}, Qt::green); });
    // Read before remove(), because the handle is no longer valid afterwards; the restored
    // annotation must give exactly these bytes.
    const QByteArray appearance = made.appearanceContent();
    const PdfAnnotation::Saved saved = made.remove();
    EXPECT_TRUE(PdfAnnotation::onPage(document.page(0)).empty());

    const PdfAnnotation back = PdfAnnotation::restore(document.page(0), saved);
    EXPECT_TRUE(back.isValid());
    EXPECT_EQ(back.stringValue("PagraType"), QStringLiteral("textstamp"));
    expectNear(back.rect(), {100, 100, 120, 40});
    EXPECT_EQ(back.appearanceContent(), appearance);
    const PdfDocument written = reopened(document);
    ASSERT_EQ(PdfAnnotation::onPage(written.page(0)).size(), 1u);
    EXPECT_TRUE(testsupport::qpdfCheck(document.write()));
}

TEST(PdfAnnotation, MovingKeepsTheAppearanceBytesAndMovesLinesAndQuads)
{
    PdfDocument document = onePage();
    // The rect leaves 8 units around the line set next: 100 - 8 = 92 on the left and below, 200 +
    // 8 = 208 on the right and 120 + 8 = 128 above.
    PdfAnnotation line = PdfAnnotation::create(document.page(0), "Line", {92, 92, 116, 36});
    line.setLine({100, 100}, {200, 120});
    line.setColor(Qt::red);
    line.synthesizeAppearance();
    ASSERT_TRUE(line.hasAppearance());
    const QByteArray drawn = line.appearanceContent();
    ASSERT_FALSE(drawn.isEmpty());

    // Same size, moved by +100 and -50, so both ends of the line shift alike: (100, 100) becomes
    // (200, 50) and (200, 120) becomes (300, 70).
    line.setRect({192, 42, 116, 36});
    EXPECT_EQ(line.line(), std::pair(QPointF(200, 50), QPointF(300, 70)));
    EXPECT_EQ(line.appearanceContent(), drawn);
    // Loading the page again runs MuPDF's appearance pass: the moved line keeps what it had.
    const PdfDocument back = reopened(document);
    const PdfAnnotation reread = PdfAnnotation::onPage(back.page(0))[0];
    EXPECT_EQ(reread.appearanceContent(), drawn);
    expectNear(reread.rect(), {192, 42, 116, 36});

    PdfAnnotation mark = PdfAnnotation::create(document.page(0), "Highlight", {10, 10, 40, 10});
    mark.addQuad({10, 10, 40, 10});
    // Here the size doubles as well, so the quad is scaled with the rect: its upper left goes from
    // (10, 20) to (20, 50) and its lower right from (50, 10) to (100, 30).
    mark.setRect({20, 30, 80, 20});
    EXPECT_EQ(mark.quadPoints()[0][0], QPointF(20, 50));
    EXPECT_EQ(mark.quadPoints()[0][3], QPointF(100, 30));
}
