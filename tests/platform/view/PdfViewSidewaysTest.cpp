// In a document that mixes narrow and wide pages (portrait and landscape, by their boxes or by
// /Rotate), the page the reader comes to is shown whole sideways when it is no wider than the
// viewport; a wider page stays where the reader scrolled it. Checked over pages moved, scaled and
// turned in their own space, at zooms on both sides of the page filling the viewport.
#include "PdfViewTestSupport.h"
#include "support/TransformedPdf.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using platform::PdfDocument;
using platform::PdfView;
using testsupport::PdfFixture;

namespace {

struct Layout {
    const char *name;
    // Narrow, wide, narrow, narrow: each page's media box and its extra entries.
    std::vector<std::pair<QByteArray, QByteArray>> pages;
};

struct SidewaysCase {
    std::string name;
    QByteArray pdf;
};

const Layout kLayouts[] = {
    {"boxes", {{"[0 0 595 842]", ""}, {"[0 0 842 595]", ""}, {"[0 0 595 842]", ""}, {"[0 0 595 842]", ""}}},
    {"turned",
     {{"[0 0 595 842]", ""},
      {"[0 0 595 842]", "/Rotate 90"},
      {"[0 0 842 595]", "/Rotate 270"},
      {"[0 0 842 595]", "/Rotate 90"}}},
    {"offsetBoxes",
     {{"[100 -50 695 792]", ""},
      {"[-300 20 542 615]", "/Rotate 180"},
      {"[0 0 612 792]", "/CropBox [20 30 560 780]"},
      {"[50 50 645 892]", ""}}},
};

const struct {
    const char *name;
    testsupport::PageTransform transform;
} kTransforms[] = {
    {"asItIs", {}},
    {"moved", {0, 1, QPointF(300, -200)}},
    {"scaled", {0, 1.5, QPointF()}},
    {"turned", {90, 1, QPointF()}},
};

std::vector<SidewaysCase> cases()
{
    std::vector<SidewaysCase> all;
    for (const Layout &layout : kLayouts) {
        PdfFixture fixture;
        for (const auto &[box, extra] : layout.pages)
            fixture.addPage("BT /F1 24 Tf 100 100 Td (Sida) Tj ET", extra, box);
        const QByteArray pdf = fixture.build();
        for (const auto &t : kTransforms)
            all.push_back({std::string(layout.name) + "_" + t.name,
                           t.transform.offset.isNull() && t.transform.scale == 1 && t.transform.rotation == 0
                               ? pdf
                               : testsupport::transformedPdf(pdf, t.transform)});
    }
    return all;
}

void PrintTo(const SidewaysCase &c, std::ostream *out)
{
    *out << c.name;
}

class PdfViewSideways : public ::testing::TestWithParam<SidewaysCase> {};

bool whole(const PdfView &view, int page)
{
    const QRectF frame = view.pageRect(page);
    return frame.left() >= -1 && frame.right() <= view.viewport()->width() + 1;
}

} // namespace

TEST_P(PdfViewSideways, ThePageComeToIsWholeWhenItFits)
{
    for (const PdfView::DisplayMode mode :
         {PdfView::DisplayMode::SinglePageContinuous, PdfView::DisplayMode::SinglePage}) {
        PdfView view;
        view.resize(900, 700);
        view.show();
        view.setDocument(PdfDocument::fromData(GetParam().pdf));
        view.setDisplayMode(mode);
        ASSERT_EQ(view.pageCount(), 4);
        // The narrow pages' width at scale 1, in view pixels.
        const double narrow = view.pageRect(2).width() / view.scaleFactor();
        ASSERT_LT(narrow * 1.3, view.pageRect(1).width() / view.scaleFactor()) << "page 2 is the wide one";
        QScrollBar *sideways = view.horizontalScrollBar();

        // Around the zoom at which a narrow page just fills the viewport.
        for (const double factor : {0.5, 0.9, 0.99, 1.0, 1.01, 1.1, 2.0}) {
            view.setScaleFactor(factor * view.viewport()->width() / narrow);
            const double port = view.viewport()->width();
            const bool fits = view.pageRect(2).width() <= port + 0.5;
            for (const bool fromRight : {false, true}) {
                const std::string at =
                    std::string(mode == PdfView::DisplayMode::SinglePage ? "single" : "continuous") +
                    " factor " + std::to_string(factor) + (fromRight ? " from the right" : " from the left");
                view.goToPage(0);
                view.goToPage(1);
                // The reader looks at one side of the wide page.
                sideways->setValue(fromRight ? sideways->maximum() : 0);
                const int where = sideways->value();
                view.goToPage(1);
                EXPECT_EQ(sideways->value(), where) << at << ": the same page is not moved";

                view.goToPage(2);
                EXPECT_EQ(view.currentPageIndex(), 2) << at;
                if (mode == PdfView::DisplayMode::SinglePageContinuous) {
                    EXPECT_NEAR(view.pageRect(2).top(), 0, 1.0) << at << ": only sideways";
                }
                if (fits) {
                    EXPECT_TRUE(whole(view, 2)) << at << ": " << view.pageRect(2).left() << "…"
                                                << view.pageRect(2).right() << " of " << port;
                } else {
                    EXPECT_EQ(sideways->value(), where) << at << ": a wider page stays where it was";
                }

                // Asked for the wide page itself: it is wider than the viewport from factor 0.75
                // on and then stays; narrower, it is whole.
                sideways->setValue(fromRight ? sideways->maximum() : 0);
                const int before = sideways->value();
                view.scrollPageIntoViewSideways(1);
                if (view.pageRect(1).width() > port + 0.5) {
                    EXPECT_EQ(sideways->value(), before) << at;
                } else {
                    EXPECT_TRUE(whole(view, 1)) << at;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MixedDocuments, PdfViewSideways, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return info.param.name; });
