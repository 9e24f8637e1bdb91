/*
 * Makes annotations on a one-page PDF, saves and reopens it, then checks the stored annotation and
 * what poppler draws of it. Visibility is a pixel count: the same bytes are rendered with and
 * without annotations, so the page's own text cancels out. The stamp test saves twice, moving the
 * stamp in between, to show that its label can be drawn anew from what the file holds.
 */
#include "annotations/AnnotationAppearance.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationKind.h"
#include "platform/pdf/PdfDocument.h"
#include "support/PdfFixture.h"

#include <QPainter>

#include <gtest/gtest.h>

using platform::PdfAnnotation;
using platform::PdfDocument;

namespace {

PdfDocument blankPage()
{
    testsupport::PdfFixture fixture;
    fixture.addPage("BT /F1 12 Tf 72 700 Td (Sida) Tj ET");
    return PdfDocument::fromData(fixture.build());
}

// Pixels inside rect (page space, 612 × 792 page at 72 dpi) that differ between two renders.
int differingPixels(const QImage &a, const QImage &b, const QRectF &rect)
{
    int count = 0;
    // Page y runs up and image rows run down, so bottom(), the larger y, gives the first row: for
    // {80, 250, 100, 60} the rows start at 792 - 310 = 482 and stop before 542. Nothing is clipped
    // here, so rect has to lie on the page.
    for (int y = int(792 - rect.bottom()); y < int(792 - rect.top()); ++y) {
        for (int x = int(rect.left()); x < int(rect.right()); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                ++count;
        }
    }
    return count;
}

// What other readers show of the annotation: poppler with and without annotations differ in it.
int visiblePixels(const QByteArray &pdf, const QRectF &rect)
{
    const std::vector<QImage> shown = testsupport::popplerImages(pdf, 72);
    const std::vector<QImage> hidden = testsupport::popplerImages(pdf, 72, {}, true);
    // A failed render gives -1 rather than 0, so it fails the "greater than" checks and also the
    // check that nothing is left.
    if (shown.empty() || hidden.empty())
        return -1;
    return differingPixels(shown[0], hidden[0], rect);
}

QImage picture()
{
    // The format needs an alpha channel: the right half is painted half transparent over a clear
    // image.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 20, Qt::red);
    painter.fillRect(20, 0, 20, 20, QColor(0, 0, 255, 128));
    return image;
}

} // namespace

TEST(AnnotationAppearance, EveryKindIsStoredWithAnAppearanceOtherReadersShow)
{
    // The highlight lies over the word drawn at (72, 700); the underline and strikeout stand on an
    // empty part of the page.
    const std::vector<NewAnnotation> kinds = {
        NewAnnotation::comment("Kommentar", {100, 600}, QColor::fromRgbF(0, 0.48, 1)),
        NewAnnotation::textStamp("APPROVED", QColor(52, 199, 89), {200, 560, 120, 40}),
        NewAnnotation::signature("Anna Andersson", "SnellRoundhand", 28, QColor::fromRgbF(0.16, 0.2, 0.55),
                                 {80, 400, 220, 50}),
        NewAnnotation::imageStamp(picture(), {350, 400, 200, 100}),
        NewAnnotation::shape("Square", {80, 250, 100, 60}, Qt::red, std::nullopt, 2),
        NewAnnotation::shape("Circle", {220, 250, 100, 60}, Qt::red, Qt::yellow, 3),
        NewAnnotation::lineShape({350, 260}, {500, 300}, Qt::blue, 2),
        NewAnnotation::markup("Highlight", {72, 695, 40, 14}, Qt::yellow, 0.4),
        NewAnnotation::markup("Underline", {72, 150, 40, 14}, Qt::blue),
        NewAnnotation::markup("StrikeOut", {150, 150, 40, 14}, Qt::red),
    };
    NewAnnotation textBox;
    textBox.subtype = "FreeText";
    textBox.kind = AnnotationKind::textBox;
    textBox.rect = {300, 650, 200, 40};
    textBox.contents = "Text";
    textBox.fontName = "Georgia";
    textBox.fontSize = 16;
    textBox.borderWidth = 0;
    std::vector<NewAnnotation> all = kinds;
    all.push_back(textBox);

    for (const NewAnnotation &spec : all) {
        SCOPED_TRACE((spec.subtype + " " + rawValue(spec.kind)).toStdString());
        // A new document for each spec keeps found[0] the annotation just made and its pixel count
        // free of the others.
        PdfDocument document = blankPage();
        AnnotationFactory::make(document.page(0), spec);
        const QByteArray pdf = document.write();
        EXPECT_TRUE(testsupport::qpdfCheck(pdf));

        const PdfDocument back = PdfDocument::fromData(pdf);
        const std::vector<PdfAnnotation> found = PdfAnnotation::onPage(back.page(0));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(classify(found[0]), spec.kind);
        EXPECT_EQ(found[0].subtype(), spec.subtype);
        EXPECT_TRUE(found[0].hasAppearance());
        EXPECT_EQ(found[0].contents(), spec.contents);
        EXPECT_GT(visiblePixels(pdf, spec.rect), 20);
    }
}

TEST(AnnotationAppearance, AStampLabelFollowsTheHeightUpTo18Points)
{
    // Both frames are 120 wide, so the height alone makes the difference: 40 reaches the limit of
    // 18, while 30 gives 13.
    EXPECT_DOUBLE_EQ(AnnotationAppearance::stampLabelSize({0, 0, 120, 40}), 18);
    EXPECT_DOUBLE_EQ(AnnotationAppearance::stampLabelSize({0, 0, 120, 30}), 13);
}

TEST(AnnotationAppearance, ASavedStampMovedAndResizedAfterReopeningStillShowsItsLabel)
{
    PdfDocument document = blankPage();
    AnnotationFactory::make(document.page(0), NewAnnotation::textStamp("VOID", Qt::red, {100, 500, 120, 40}));
    PdfDocument reopened = PdfDocument::fromData(document.write());
    PdfAnnotation stamp = PdfAnnotation::onPage(reopened.page(0))[0];
    // Clear of the old frame (x 250 to 450 against 100 to 220), so the count over the old place
    // can come down to 0.
    const QRectF moved(250, 300, 200, 80);
    stamp.setRect(moved);
    // Comes after setRect, so that the appearance is drawn for the new rect and not the old one.
    AnnotationAppearance::refresh(stamp, true);
    const QByteArray pdf = reopened.write();
    EXPECT_TRUE(testsupport::qpdfCheck(pdf));

    const PdfDocument back = PdfDocument::fromData(pdf);
    const PdfAnnotation again = PdfAnnotation::onPage(back.page(0))[0];
    // Tj and TJ are PDF operators that show text; either one means the label was drawn again as
    // text.
    EXPECT_TRUE(again.appearanceContent().contains("Tj") || again.appearanceContent().contains("TJ"));
    // The label in the middle of the new frame, clear of the frame's strokes.
    const QRectF middle = moved.adjusted(20, 20, -20, -20);
    EXPECT_GT(visiblePixels(pdf, middle), 50);
    EXPECT_EQ(visiblePixels(pdf, QRectF(100, 500, 120, 40)), 0); // nothing left where it was
}
