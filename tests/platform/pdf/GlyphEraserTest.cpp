#include "platform/pdf/DocumentData.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/drawing/GlyphEraser.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

using platform::PdfDocument;

namespace {

// Runs the eraser over content with the fixture page's resources (/F1 Helvetica …).
platform::detail::ErasedGlyphs erase(const QByteArray &content, fz_rect area)
{
    testsupport::PdfFixture pdf;
    pdf.addPage("");
    const PdfDocument document = PdfDocument::fromData(pdf.build());
    platform::detail::DocumentData &data = document.data();
    const platform::detail::UseDocument use(data);
    fz_context *ctx = platform::mu::context();
    pdf_obj *resources = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, data.doc.get(), 0), PDF_NAME(Resources));
    return platform::detail::eraseGlyphs(data.doc.get(), content, resources, fz_identity, area);
}

const fz_rect kAroundGone = fz_make_rect(70, 595, 200, 610); // "Gone" at 72 600

} // namespace

// Everything but the operator that loses glyphs stays byte for byte: graphics, marked content
// with its dictionary, an inline image's binary data, other text.
TEST(GlyphEraser, ChangesOnlyTheOperatorThatLosesGlyphs)
{
    const QByteArray content =
        "q 1 0 0 1 0 0 cm 0.5 g 10 10 100 20 re f\n"
        "BT /F1 12 Tf 72 700 Td (Keep) Tj ET\n"
        "BI /W 2 /H 1 /CS /G /BPC 8 ID \x01\xff\nEI\n"
        "/Span << /MCID 3 /ActualText (x) >> BDC BT /F1 12 Tf 72 600 Td (Gone) Tj ET EMC Q\n";
    const auto erased = erase(content, kAroundGone);
    ASSERT_TRUE(erased.changed);
    QByteArray expected = content;
    // Helvetica: G 778, o 556, n 556, e 556 thousandths of the size.
    expected.replace(" (Gone) Tj", "\n[ -2446 ] TJ\n");
    EXPECT_EQ(erased.content.toStdString(), expected.toStdString());
    EXPECT_FALSE(erased.resources);
}

// Within one operator the glyphs before and after stay; the gap keeps their places.
TEST(GlyphEraser, GlyphsAroundTheAreaKeepTheirCodesAndPlaces)
{
    struct Case {
        const char *name;
        QByteArray content;
        fz_rect area;
        QByteArray expected;
    };
    const Case cases[] = {
        {"string", "BT /F1 10 Tf 72 600 Td (AGoneB) Tj ET", fz_make_rect(78, 595, 103, 610),
         "BT /F1 10 Tf 72 600 Td\n[<41> -2446 <42>] TJ\n ET"},
        {"array with kerning", "BT /F1 10 Tf 72 600 Td [(A) -100 (Gone) 50 (B)] TJ ET",
         fz_make_rect(80, 595, 104, 610), "BT /F1 10 Tf 72 600 Td\n[<41> -2496 <42>] TJ\n ET"},
        {"next line", "BT /F1 10 Tf 14 TL 72 614 Td (Keep) Tj (Gone) ' ET", fz_make_rect(70, 595, 200, 610),
         "BT /F1 10 Tf 14 TL 72 614 Td (Keep) Tj\nT* [ -2446 ] TJ\n ET"},
        {"spacing and scale", "BT /F1 10 Tf 50 Tz 1 Tc 72 600 Td (Go B) Tj ET",
         fz_make_rect(70, 595, 79, 610), "BT /F1 10 Tf 50 Tz 1 Tc 72 600 Td\n[ -1534 <2042>] TJ\n ET"},
        {"nothing there", "BT /F1 10 Tf 72 700 Td (Keep) Tj ET", kAroundGone, ""},
    };
    for (const Case &c : cases) {
        const auto erased = erase(c.content, c.area);
        EXPECT_EQ(erased.changed, !c.expected.isEmpty()) << c.name;
        EXPECT_EQ(erased.content.toStdString(), c.expected.toStdString()) << c.name;
    }
}

// A form that loses glyphs is copied under a new name; the original form stays for other uses.
TEST(GlyphEraser, AFormThatLosesGlyphsIsCopiedUnderANewName)
{
    testsupport::PdfFixture pdf;
    const int form = pdf.addForm("BT /F1 12 Tf 72 600 Td (Gone) Tj ET");
    pdf.addPage("/Fm0 Do q 1 0 0 1 0 100 cm /Fm0 Do Q", {}, "[0 0 612 792]",
                "/XObject << /Fm0 " + QByteArray::number(form) + " 0 R >>");
    const PdfDocument document = PdfDocument::fromData(pdf.build());
    platform::detail::DocumentData &data = document.data();
    const platform::detail::UseDocument use(data);
    fz_context *ctx = platform::mu::context();
    pdf_obj *resources = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, data.doc.get(), 0), PDF_NAME(Resources));
    const auto erased = platform::detail::eraseGlyphs(data.doc.get(), "/Fm0 Do q 1 0 0 1 0 100 cm /Fm0 Do Q",
                                                      resources, fz_identity, kAroundGone);
    ASSERT_TRUE(erased.changed);
    // Only the first use (not moved up by 100) lies in the area.
    EXPECT_EQ(erased.content, "\n/MirvoFm0 Do\n q 1 0 0 1 0 100 cm /Fm0 Do Q");
    ASSERT_TRUE(erased.resources);
    pdf_obj *xobjects = pdf_dict_get(ctx, erased.resources.get(), PDF_NAME(XObject));
    EXPECT_EQ(pdf_to_num(ctx, pdf_dict_gets(ctx, xobjects, "Fm0")), form);
    EXPECT_NE(pdf_to_num(ctx, pdf_dict_gets(ctx, xobjects, "MirvoFm0")), form);
}
