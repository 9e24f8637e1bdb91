#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/view/PdfView.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

using platform::PageGeometry;
using platform::PdfDocument;
using platform::PdfView;
using testsupport::PdfFixture;

namespace {

struct PageShape {
    QByteArray pageExtra;
    QSizeF shownSize; // points, on a 400 × 600 media box
};

// Every page differs from its neighbours, so a geometry read from the wrong page shows.
const PageShape kShapes[] = {
    {"", QSizeF(400, 600)},
    {"/Rotate 90", QSizeF(600, 400)},
    {"/CropBox [50 60 350 460]", QSizeF(300, 400)},
    {"/Rotate 270 /CropBox [10 20 210 520]", QSizeF(500, 200)},
};

const PageShape &shapeOf(int page)
{
    return kShapes[size_t(page) % std::size(kShapes)];
}

QByteArray pagesOfEveryShape(int count)
{
    PdfFixture pdf;
    for (int i = 0; i < count; ++i)
        pdf.addPage("0 g 100 100 50 50 re f", shapeOf(i).pageExtra, "[0 0 400 600]");
    return pdf.build();
}

} // namespace

// Read from the page objects alone, each page's geometry is the one its loaded page has; reading
// again gives the same, and the document is left with nothing held for it.
TEST(PageGeometry, EveryPageReadsAsItsLoadedPage)
{
    const int count = 9;
    const PdfDocument doc = PdfDocument::fromData(pagesOfEveryShape(count));
    for (int round = 0; round < 3; ++round) {
        const std::vector<PageGeometry> all = PageGeometry::ofAll(doc);
        ASSERT_EQ(all.size(), size_t(count));
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            const PageGeometry loaded = PageGeometry::of(doc.page(i));
            EXPECT_EQ(all[size_t(i)].size, shapeOf(i).shownSize);
            EXPECT_EQ(all[size_t(i)].size, loaded.size);
            EXPECT_EQ(all[size_t(i)].toDisplay, loaded.toDisplay);
        }
    }
}

// The page view reads every page of each document it is given, one document after another.
TEST(PageGeometry, PageViewShowsEachDocumentItIsGiven)
{
    PdfView view;
    view.resize(700, 900);
    view.show();
    view.setScaleFactor(1.0);
    for (int count : {5, 12, 3}) {
        SCOPED_TRACE(count);
        view.setDocument(PdfDocument::fromData(pagesOfEveryShape(count)));
        ASSERT_EQ(view.pageCount(), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(view.pageRect(i).width(), shapeOf(i).shownSize.width() * view.pixelsPerPoint(), 0.5);
            EXPECT_NEAR(view.pageRect(i).height(), shapeOf(i).shownSize.height() * view.pixelsPerPoint(),
                        0.5);
        }
    }
    view.clearDocument();
    EXPECT_EQ(view.pageCount(), 0);
}
