#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

QByteArray onePage(const QByteArray &text)
{
    testsupport::PdfFixture fixture;
    fixture.addPage("BT /F1 12 Tf 72 700 Td (" + text + ") Tj ET");
    return fixture.build();
}

} // namespace

// Looking up the second page's font compares it with the first one's in MuPDF's store, which once
// hung on the allocation lock that MuPDF already held.
TEST(MergedDocumentRendering, EveryPageOfACopiedTogetherDocumentRenders)
{
    const platform::PdfDocument first = platform::PdfDocument::fromData(onePage("Ett"));
    const platform::PdfDocument second = platform::PdfDocument::fromData(onePage("Tva"));
    first.page(0).render(1.0);

    platform::PdfDocument merged = platform::PdfDocument::create();
    merged.insertPageCopy(0, first, 0);
    merged.insertPageCopy(1, second, 0);
    for (int index = 0; index < merged.pageCount(); ++index)
        EXPECT_FALSE(merged.page(index).render(1.0).isNull());
    EXPECT_FALSE(second.page(0).render(1.0).isNull());
}
