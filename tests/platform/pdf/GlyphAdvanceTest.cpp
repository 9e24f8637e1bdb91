// Whether a glyph has an advance is read from a substitute font's width table without
// fz_advance_glyph's lock: for every glyph every fixture draws, and every glyph of those tables,
// it answers as fz_advance_glyph does.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/glyphs/GlyphInks.h"
#include "support/MupdfDocument.h"
#include "support/PdfFixture.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <set>

using namespace platform;

namespace {

struct Counts {
    int glyphs = 0;
    int fromTable = 0; // glyphs the table answered for
    int differ = 0;
    int tables = 0;            // fonts whose whole table was checked
    std::set<fz_font *> fonts; // the document's, checked
};

struct CheckingDevice {
    fz_device super;
    Counts *counts;
};

bool readsTable(fz_font *font, int wmode)
{
    return wmode == 0 && font->ft_face && font->flags.ft_stretch && font->width_table;
}

// Runs inside MuPDF: only counts.
void check(fz_context *ctx, fz_device *device, const fz_text *text)
{
    Counts &counts = *reinterpret_cast<CheckingDevice *>(device)->counts;
    for (const fz_text_span *span = text->head; span; span = span->next) {
        for (int i = 0; i < span->len; ++i) {
            const int gid = span->items[i].gid;
            if (gid < 0)
                continue;
            ++counts.glyphs;
            counts.fromTable += readsTable(span->font, span->wmode) ? 1 : 0;
            if (detail::GlyphInks::hasAdvance(ctx, span->font, gid, span->wmode) !=
                (fz_advance_glyph(ctx, span->font, gid, span->wmode) != 0))
                ++counts.differ;
        }
        // Every glyph of a table, and a few past its end (the default width).
        if (readsTable(span->font, span->wmode) && counts.fonts.insert(span->font).second) {
            ++counts.tables;
            for (int gid = 0; gid < span->font->width_count + 8; ++gid) {
                if (detail::GlyphInks::hasAdvance(ctx, span->font, gid, 0) !=
                    (fz_advance_glyph(ctx, span->font, gid, 0) != 0))
                    ++counts.differ;
            }
        }
    }
}

void fillText(fz_context *ctx, fz_device *device, const fz_text *text, fz_matrix, fz_colorspace *,
              const float *, float, fz_color_params)
{
    check(ctx, device, text);
}

void strokeText(fz_context *ctx, fz_device *device, const fz_text *text, const fz_stroke_state *, fz_matrix,
                fz_colorspace *, const float *, float, fz_color_params)
{
    check(ctx, device, text);
}

void clipText(fz_context *ctx, fz_device *device, const fz_text *text, fz_matrix, fz_rect)
{
    check(ctx, device, text);
}

void ignoreText(fz_context *ctx, fz_device *device, const fz_text *text, fz_matrix)
{
    check(ctx, device, text);
}

void checkPages(const QByteArray &pdf, Counts &counts)
{
    mu::Owned<pdf_document> document;
    try {
        document = testsupport::openWithMupdf(pdf);
    } catch (const PdfError &) {
        return;
    }
    counts.fonts.clear();
    int pages = 0;
    mu::guard([&](fz_context *ctx) { pages = fz_count_pages(ctx, &document->super); });
    for (int i = 0; i < pages; ++i) {
        fz_page *page = nullptr;
        CheckingDevice *device = nullptr;
        try {
            mu::guard([&](fz_context *ctx) {
                page = fz_load_page(ctx, &document->super, i);
                device = fz_new_derived_device(ctx, CheckingDevice);
                device->super.fill_text = fillText;
                device->super.stroke_text = strokeText;
                device->super.clip_text = clipText;
                device->super.clip_stroke_text = [](fz_context *c, fz_device *d, const fz_text *t,
                                                    const fz_stroke_state *, fz_matrix,
                                                    fz_rect) { check(c, d, t); };
                device->super.ignore_text = ignoreText;
                device->counts = &counts;
                fz_run_page(ctx, page, &device->super, fz_identity, nullptr);
                fz_close_device(ctx, &device->super);
            });
        } catch (const PdfError &) {
            // A page MuPDF cannot run (an encrypted one) has nothing to check.
        }
        if (device)
            fz_drop_device(mu::context(), &device->super);
        fz_drop_page(mu::context(), page);
    }
}

// Fonts the page does not embed, which MuPDF stretches to the widths the PDF gives: a TrueType
// font whose widths hold a glyph without advance (a mark drawn over the letter before) and one
// without widths (a fixture embeds its fonts or names one MuPDF builds in).
QByteArray substituteFonts()
{
    testsupport::PdfFixture pdf;
    const QByteArray descriptor =
        " /FontDescriptor " +
        QByteArray::number(
            pdf.addObject("<< /Type /FontDescriptor /FontName /Calibri /Flags 32 /FontBBox [-500 -300 "
                          "1200 950] /ItalicAngle 0 /Ascent 750 /Descent -250 /CapHeight 650 /StemV 80 >>")) +
        " 0 R";
    const int marked =
        pdf.addObject("<< /Type /Font /Subtype /TrueType /BaseFont /Calibri /FirstChar 65 /LastChar 70 "
                      "/Widths [600 0 550 0 500 480] /Encoding /WinAnsiEncoding" +
                      descriptor + " >>");
    const int bare =
        pdf.addObject("<< /Type /Font /Subtype /TrueType /BaseFont /Cambria,Bold" + descriptor + " >>");
    const int form =
        pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /M " +
                          QByteArray::number(marked) + " 0 R /B " + QByteArray::number(bare) + " 0 R >> >>",
                      "BT /M 12 Tf 72 700 Td (ABCDEFGH) Tj ET BT /B 12 Tf 72 680 Td (ABC xyz) Tj ET");
    pdf.addPage("/X Do BT /F5 12 Tf 72 660 Td (Lang namn) Tj ET BT /F6 12 Tf 72 640 Td (Fet) Tj ET "
                "BT /F7 12 Tf 72 620 Td (Serif) Tj ET",
                {}, "[0 0 612 792]", "/XObject << /X " + QByteArray::number(form) + " 0 R >>");
    return pdf.build();
}

} // namespace

TEST(GlyphAdvance, TheWidthTableAnswersAsTheEngineDoesForEveryFixture)
{
    Counts counts;
    const QByteArray substitutes = substituteFonts();
    checkPages(substitutes, counts);
    QDirIterator it(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data"), {QStringLiteral("*.pdf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray pdf = file.readAll();
        checkPages(pdf, counts);
    }
    EXPECT_EQ(counts.differ, 0);
    // The table answered for some glyphs, not for all.
    EXPECT_GT(counts.fromTable, 0);
    EXPECT_LT(counts.fromTable, counts.glyphs);
    EXPECT_GT(counts.tables, 0);
}
