/*
 * Checks how an annotation's kind is told from its stored value and subtype, and which rect, font
 * and text the factories give a new one. Classification is tried first on bare strings, then on
 * annotations parsed from a hand-written PDF. The factory tests draw and save nothing: they
 * compare the fields of the returned NewAnnotation with worked numbers, so a changed margin or
 * minimum size shows up here.
 */
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationKind.h"
#include "annotations/NewAnnotation.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/drawing/Font.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(AnnotationKind, TheKindComesFromTheKeyAndTheSubtypeAlone)
{
    // The value is optional so that a missing key can be told from a key whose text matches no
    // kind.
    struct Case {
        std::optional<QString> value;
        QString subtype;
        AnnotationKind kind;
    };
    const std::vector<Case> cases = {
        {"textbox", "FreeText", AnnotationKind::textBox},
        {"signature", "FreeText", AnnotationKind::signature},
        {"comment", "Stamp", AnnotationKind::comment},
        {"textstamp", "Stamp", AnnotationKind::textStamp},
        {"line", "Square", AnnotationKind::line}, // read only, on any subtype
        {"line", "Line", AnnotationKind::line},
        {"textbox", "Stamp", AnnotationKind::none}, // value and subtype disagree
        {"signature", "Stamp", AnnotationKind::none},
        {"comment", "Text", AnnotationKind::none},
        {"Comment", "Stamp", AnnotationKind::none}, // values compare exactly
        {std::nullopt, "FreeText", AnnotationKind::none},
        {std::nullopt, "Stamp", AnnotationKind::none}, // images carry no kind
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.value.value_or("-") + " " + c.subtype).toStdString());
        EXPECT_EQ(classify(c.value, c.subtype), c.kind);
    }
    EXPECT_EQ(rawValue(AnnotationKind::textStamp), "textstamp");
    EXPECT_EQ(rawValue(AnnotationKind::none), QString());
}

TEST(AnnotationKind, AnnotationsReadFromAFileAreRecognisedLikeNewOnes)
{
    // Written by another program: the key as a text string, and as a name.
    testsupport::PdfFixture fixture;
    // addObject returns the object's number, which the page's /Annots array needs for its
    // references.
    const int first =
        fixture.addObject("<< /Type /Annot /Subtype /Stamp /Rect [10 10 34 38] /PagraType (comment) >>");
    const int second =
        fixture.addObject("<< /Type /Annot /Subtype /FreeText /Rect [50 50 150 80] /DA (/Helv 12 Tf 0 g) "
                          "/PagraType /signature >>");
    const int third =
        fixture.addObject("<< /Type /Annot /Subtype /Square /Rect [50 100 150 180] /PagraType (line) >>");
    const int fourth =
        fixture.addObject("<< /Type /Annot /Subtype /Stamp /Rect [50 200 150 280] /PagraType 5 >>");
    // The order of the references is the order the checks below expect in found, so a new object
    // goes at the end or shifts the indexes.
    fixture.addPage("", "/Annots [" + QByteArray::number(first) + " 0 R " + QByteArray::number(second) +
                            " 0 R " + QByteArray::number(third) + " 0 R " + QByteArray::number(fourth) +
                            " 0 R]");
    const platform::PdfDocument document = platform::PdfDocument::fromData(fixture.build());
    const std::vector<platform::PdfAnnotation> found = platform::PdfAnnotation::onPage(document.page(0));
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(classify(found[0]), AnnotationKind::comment);
    EXPECT_EQ(classify(found[1]), AnnotationKind::signature);
    EXPECT_EQ(classify(found[2]), AnnotationKind::line);
    EXPECT_EQ(classify(found[3]), AnnotationKind::none); // not a string
}

TEST(AnnotationKind, TheFactoriesGiveEachToolsGeometry)
{
    const NewAnnotation comment = NewAnnotation::comment("Hej", {100, 200}, Qt::blue);
    // The click is at the middle of the width and 5 above the lower edge: 100 - 12 = 88 and 200 -
    // 5 = 195.
    EXPECT_EQ(comment.rect, QRectF(88, 195, 24, 28));
    EXPECT_EQ(comment.subtype, "Stamp");
    EXPECT_EQ(comment.kind, AnnotationKind::comment);

    // A line's rect reaches max(8, width) beyond its end points.
    EXPECT_EQ(NewAnnotation::lineShape({10, 20}, {110, 60}, Qt::red, 2).rect, QRectF(2, 12, 116, 56));
    // Here the width wins over 8: 10 - 12 = -2 and 20 - 12 = 8, and the 100 × 40 span grows by 24
    // each way. With width 2 above, the margin is 8 and the span grows by 16.
    EXPECT_EQ(NewAnnotation::lineShape({10, 20}, {110, 60}, Qt::red, 12).rect, QRectF(-2, 8, 124, 64));

    const NewAnnotation stamp = NewAnnotation::textStamp("APPROVED", Qt::green, {40, 80, 120, 40});
    EXPECT_EQ(stamp.kind, AnnotationKind::textStamp);
    EXPECT_EQ(stamp.contents, "APPROVED");
    const NewAnnotation image =
        NewAnnotation::imageStamp(QImage(4, 2, QImage::Format_RGB32), {0, 0, 200, 100});
    // An image has no kind of its own, which agrees with the table above, where a Stamp without
    // the key classifies as none.
    EXPECT_EQ(image.kind, AnnotationKind::none);
    EXPECT_EQ(image.color, std::nullopt);
}

TEST(AnnotationKind, ANewSignatureIsSizedToItsNameAndCentredOnTheClick)
{
    // Three inputs are corrected at once: the spaces and line break around the name are trimmed,
    // size 10 is raised to 14, and the unknown font gives way to SnellRoundhand.
    const NewAnnotation made =
        NewAnnotation::signatureAt("  Eva Ek \n", "NoSuchFont-Regular", 10, Qt::darkBlue, {300, 400});
    EXPECT_EQ(made.contents, "Eva Ek");
    EXPECT_EQ(made.fontSize, 14); // never below 14 pt
    EXPECT_EQ(made.fontName, "SnellRoundhand");
    EXPECT_EQ(made.kind, AnnotationKind::signature);
    EXPECT_EQ(made.quadding, 1);
    EXPECT_EQ(made.borderWidth, 0.0);
    EXPECT_EQ(made.color, std::nullopt);
    EXPECT_EQ(made.rect.center(), QPointF(300, 400));
    const platform::Font font = platform::Font::resolve("SnellRoundhand");
    // The size is worked out from the corrected values, not the ones passed in: the trimmed name's
    // advance times 14, rounded up, plus 12. The height does the same with ascender minus
    // descender.
    EXPECT_EQ(made.rect.width(), std::ceil(font.advance("Eva Ek") * 14) + 12);
    EXPECT_EQ(made.rect.height(), std::ceil((font.ascender() - font.descender()) * 14) + 12);

    // An installed font, or a base-14 name, is kept; a wider name makes a wider signature.
    EXPECT_EQ(NewAnnotation::signatureAt("Eva", "Helvetica", 28, Qt::black, {0, 0}).fontName, "Helvetica");
    EXPECT_EQ(NewAnnotation::signatureAt("Eva", "Apple-Chancery", 28, Qt::black, {0, 0}).fontName,
              "Apple-Chancery");
    // Font and size are the same on both sides, so the longer name alone has to account for the
    // extra width.
    EXPECT_GT(NewAnnotation::signatureAt("Eva Ekström", "Zapfino", 28, Qt::black, {0, 0}).rect.width(),
              NewAnnotation::signatureAt("Eva", "Zapfino", 28, Qt::black, {0, 0}).rect.width());
}

TEST(AnnotationKind, ADroppedImageIs200WideAndKeepsItsAspectRatio)
{
    // 800 × 400 scaled to 200 wide is 100 high; centred on (300, 300) it starts at 300 - 100 = 200
    // and 300 - 50 = 250.
    EXPECT_EQ(NewAnnotation::imageAt(QImage(800, 400, QImage::Format_RGB32), {300, 300}).rect,
              QRectF(200, 250, 200, 100));
    // A null image has no aspect ratio to keep, so the rect falls back to a 200 × 200 square.
    EXPECT_EQ(NewAnnotation::imageAt(QImage(), {300, 300}).rect, QRectF(200, 200, 200, 200));
    // Near the edge it reaches past the page.
    EXPECT_EQ(NewAnnotation::imageAt(QImage(100, 100, QImage::Format_RGB32), {10, 10}).rect,
              QRectF(-90, -90, 200, 200));
}
