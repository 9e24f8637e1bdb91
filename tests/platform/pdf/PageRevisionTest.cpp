// A change of one page's annotations or content makes only that page's images out of date; a
// change of the page tree or a rotation makes every page's.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "platform/pdf/drawing/PdfAnnotation.h"
#include "support/PageViewTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using platform::PdfAnnotation;
using platform::PdfDocument;

namespace {

// Takes one counter per page, in page order, as a copy, so a snapshot taken before an edit can be
// compared index by index with one taken after it.
std::vector<quint64> revisions(const PdfDocument &document)
{
    std::vector<quint64> all;
    for (int page = 0; page < document.pageCount(); ++page)
        all.push_back(document.pageRevision(page));
    return all;
}

struct OnePageChange {
    const char *name;
    std::function<void(PdfDocument &)> change; // changes page 1 of 3
};

// The entries that call front() need an annotation already on page 1, and the test body makes one
// before calling change. Each name also becomes part of a test's name, so it must be unique and
// hold only letters, digits or underscores.
const OnePageChange kOnePage[] = {
    {"annotationMade",
     [](PdfDocument &d) { PdfAnnotation::create(d.page(1), "Square", QRectF(100, 100, 50, 50)); }},
    {"annotationMoved",
     [](PdfDocument &d) { PdfAnnotation::onPage(d.page(1)).front().setRect(QRectF(10, 10, 50, 50)); }},
    {"annotationRestyled",
     [](PdfDocument &d) { PdfAnnotation::onPage(d.page(1)).front().setColor(Qt::blue); }},
    {"annotationRemoved", [](PdfDocument &d) { PdfAnnotation::onPage(d.page(1)).front().remove(); }},
    {"contentDrawn",
     [](PdfDocument &d) {
         platform::drawOnPage(
             d, 1, [](platform::DrawContext &draw) { draw.fillRect(QRectF(0, 0, 20, 20), Qt::black); });
     }},
};

class PageRevisionOfOnePage : public ::testing::TestWithParam<OnePageChange> {};

} // namespace

TEST_P(PageRevisionOfOnePage, OnlyThatPageIsOutOfDate)
{
    PdfDocument document = PdfDocument::fromData(testsupport::numberedPages(3));
    // Made before the snapshots, so that moving, restyling and removing have an annotation to work
    // on and its creation isn't counted as the change under test.
    PdfAnnotation::create(document.page(1), "Square", QRectF(200, 200, 50, 50));
    const std::vector<quint64> before = revisions(document);
    const quint64 layout = document.layoutRevision();
    const quint64 overall = document.revision();

    GetParam().change(document);

    const std::vector<quint64> after = revisions(document);
    // The neighbours must be exactly equal, not merely close: a counter that rose for page 0 or 2
    // would make an unchanged page's images out of date. The layout revision stays put while the
    // document's overall revision rises.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_GT(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(document.layoutRevision(), layout);
    EXPECT_GT(document.revision(), overall);
}

INSTANTIATE_TEST_SUITE_P(Changes, PageRevisionOfOnePage, ::testing::ValuesIn(kOnePage),
                         [](const auto &info) { return std::string(info.param.name); });

// Pages that move or turn make every page's images out of date, and later changes of one page
// still count from there.
TEST(PageRevision, PageTreeEditsAndRotationsTouchEveryPage)
{
    PdfDocument document = PdfDocument::fromData(testsupport::numberedPages(3));
    // Lets page 2 change on its own first, so the exchange has to raise pages whose histories
    // differ.
    PdfAnnotation::create(document.page(2), "Square", QRectF(200, 200, 50, 50));
    std::vector<quint64> before = revisions(document);
    // Page 2 keeps its place in this exchange, yet its revision is expected to rise with the other
    // two.
    document.exchangePages(0, 1);
    std::vector<quint64> after = revisions(document);
    for (size_t page = 0; page < after.size(); ++page)
        EXPECT_GT(after[page], before[page]) << page;
    // The exchange is the latest change, so the layout revision has caught up with the overall
    // one.
    EXPECT_EQ(document.layoutRevision(), document.revision());

    before = after;
    document.page(0).setRotation(90);
    after = revisions(document);
    for (size_t page = 0; page < after.size(); ++page)
        EXPECT_GT(after[page], before[page]) << page;

    // The baseline moves on again: a change of one page after edits to all must still raise that
    // page and leave page 0 alone.
    before = after;
    PdfAnnotation::create(document.page(2), "Circle", QRectF(20, 20, 50, 50));
    after = revisions(document);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_GT(after[2], before[2]);
}
