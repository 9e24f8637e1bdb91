#include "platform/pdf/WrittenPdfCheck.h"
#include "support/PdfFixture.h"
#include "support/PdfVariants.h"

#include <gtest/gtest.h>

using platform::isSoundlyWritten;

// Bytes about to replace a user's file pass only when other readers read them as the document's
// pages: every form a producer stores a sound file in passes; a page tree or an annotation naming
// an object the file does not define as named, a table MuPDF has to rebuild, a page count other
// than the document's, and what is no PDF fail.
TEST(WrittenPdfCheck, PassesOnlyWhatOtherReadersReadAsThePages)
{
    testsupport::PdfFixture pdf;
    const int nothing = pdf.reserve();
    const int note = pdf.reserve();
    const int first =
        pdf.addPage("BT /F1 12 Tf 72 700 Td (Ett) Tj ET", "/Annots [" + QByteArray::number(note) + " 0 R]");
    pdf.addPage("BT /F1 12 Tf 72 700 Td (Tva) Tj ET");
    pdf.set(nothing, "null");
    pdf.set(note,
            "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /P " + QByteArray::number(first) + " 0 R >>");
    const QByteArray sound = pdf.build();
    ASSERT_LT(first, 10);

    for (const testsupport::PdfVariant variant : testsupport::allPdfVariants()) {
        SCOPED_TRACE(testsupport::variantName(variant));
        const QByteArray stored = testsupport::pdfVariant(sound, variant);
        EXPECT_TRUE(isSoundlyWritten(stored, 2));
        EXPECT_FALSE(isSoundlyWritten(stored, 1));
        EXPECT_FALSE(isSoundlyWritten(stored, 3));
    }

    // Each fault keeps every object where the table says it is, but the last.
    const QByteArray kid = "[" + QByteArray::number(first) + " 0 R";
    const QByteArray annot = "[" + QByteArray::number(note) + " 0 R]";
    ASSERT_TRUE(sound.contains(kid) && sound.contains(annot));
    const struct {
        const char *fault;
        QByteArray bytes;
    } faults[] = {
        // The generation an object stream's index gave: MuPDF reads the page, other readers null.
        {"page of another generation",
         QByteArray(sound).replace(kid, "[" + QByteArray::number(first) + " 3 R")},
        {"page that is null", QByteArray(sound).replace(kid, "[" + QByteArray::number(nothing) + " 0 R")},
        {"annotation of another generation",
         QByteArray(sound).replace(annot, "[" + QByteArray::number(note) + " 2 R]")},
        {"table to rebuild",
         QByteArray(sound).insert(sound.indexOf("1 0 obj"), "% pushed along by a comment\n")},
        {"no PDF", QByteArray("<html>inte en PDF</html>")},
        {"nothing", QByteArray()},
    };
    for (const auto &f : faults) {
        SCOPED_TRACE(f.fault);
        EXPECT_FALSE(isSoundlyWritten(f.bytes, 2));
    }
}
