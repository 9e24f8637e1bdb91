// A large document shows at once: its first page's size stands in for the pages a worker has not
// measured yet, the first page is drawn before they are, and the reader's place holds as the
// real sizes arrive, through edits made meanwhile.
#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/render/RenderService.h"
#include "platform/view/PageGeometryReader.h"
#include "platform/view/PdfView.h"
#include "support/PageViewTesting.h"
#include "support/PdfFixture.h"

#include <QScrollBar>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using platform::PageGeometry;
using platform::PageGeometryReader;
using platform::PdfDocument;
using platform::PdfView;
using testsupport::PdfFixture;

namespace {

// More pages than are read at once, in several runs of the reader.
constexpr int kPages = 2 * PageGeometryReader::kRunLength + 100;

// Page one is 400 × 600; the others differ from it and from their neighbours.
QSizeF sizeOf(int page)
{
    if (page == 0)
        return {400, 600};
    return {300.0 + 40 * (page % 3), 500.0 + 90 * (page % 4)};
}

PdfDocument pagesOfManySizes()
{
    static const QByteArray bytes = [] {
        PdfFixture pdf;
        for (int i = 0; i < kPages; ++i) {
            const QSizeF size = sizeOf(i);
            pdf.addPage("0 g 10 10 50 50 re f", {},
                        "[0 0 " + QByteArray::number(size.width()) + " " + QByteArray::number(size.height()) +
                            "]");
        }
        return pdf.build();
    }();
    return PdfDocument::fromData(bytes);
}

struct ShownView {
    ShownView()
    {
        view.resize(700, 900);
        view.show();
        view.setScaleFactor(1.0);
    }
    PdfView view;
};

// Every page of the view has the size the document gives it now.
void expectEveryPageMeasured(const PdfView &view, const PdfDocument &document)
{
    const std::vector<PageGeometry> truth = PageGeometry::ofAll(document);
    ASSERT_EQ(view.pageCount(), int(truth.size()));
    for (int i = 0; i < view.pageCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(view.pageRect(i).width(), truth[size_t(i)].size.width() * view.pixelsPerPoint(), 0.5);
        EXPECT_NEAR(view.pageRect(i).height(), truth[size_t(i)].size.height() * view.pixelsPerPoint(), 0.5);
    }
}

} // namespace

TEST(PdfViewGeometry, TheFirstPageIsAskedForBeforeThePagesAreMeasured)
{
    ShownView shown;
    PdfView &view = shown.view;
    const PdfDocument document = pagesOfManySizes();
    int runs = 0;
    QObject::connect(&view, &PdfView::pageGeometryRead, &view, [&](int first, int) {
        if (first > 0)
            ++runs;
    });
    view.setDocument(document);
    EXPECT_EQ(view.pageCount(), kPages);
    EXPECT_FALSE(view.isPageGeometryComplete());
    EXPECT_TRUE(view.isPageRequested(0));
    EXPECT_NEAR(view.pageRect(0).height(), 600 * view.pixelsPerPoint(), 0.5);
    // Unmeasured pages stand in at page one's size.
    EXPECT_NEAR(view.pageRect(kPages - 1).height(), 600 * view.pixelsPerPoint(), 0.5);

    ASSERT_TRUE(testsupport::waitUntil([&] { return view.isPageGeometryComplete(); }));
    EXPECT_GE(runs, 3);
    expectEveryPageMeasured(view, document);
    ASSERT_TRUE(testsupport::waitUntil([&] { return view.isRenderComplete(); }));
}

// Measuring loads the page table, which would compete with the first render: while page one's
// render is held back, no size is read; once it arrives, every page is measured.
TEST(PdfViewGeometry, PagesAreMeasuredOnceThePagesOnScreenAreDrawn)
{
    ShownView shown;
    PdfView &view = shown.view;
    const PdfDocument document = pagesOfManySizes();
    struct Gate {
        QSemaphore entered;
        QSemaphore open;
    };
    // Shared with the held worker, which may outlive the test's frame.
    auto gate = std::make_shared<Gate>();
    platform::RenderService::instance().setWorkerHookForTesting([gate, id = document.id()](const auto &key) {
        if (key.document != id)
            return;
        gate->entered.release();
        if (gate->open.tryAcquire(1, 60000))
            gate->open.release();
    });
    int runs = 0;
    QObject::connect(&view, &PdfView::pageGeometryRead, &view, [&](int first, int) {
        if (first > 0)
            ++runs;
    });
    view.setDocument(document);
    bool held = false;
    ASSERT_TRUE(testsupport::waitUntil([&] { return held || (held = gate->entered.tryAcquire()); }));
    EXPECT_FALSE(testsupport::waitUntil([&] { return runs > 0; }, 300));
    EXPECT_FALSE(view.isPageGeometryComplete());

    gate->open.release();
    platform::RenderService::instance().setWorkerHookForTesting({});
    ASSERT_TRUE(testsupport::waitUntil([&] { return view.isPageGeometryComplete(); }));
    EXPECT_GE(runs, 1);
    expectEveryPageMeasured(view, document);
}

// The page at the top of the viewport stays there, as far down it as it was, while pages above it
// and itself take their real sizes.
TEST(PdfViewGeometry, ThePlaceIsKeptAsRealSizesArrive)
{
    ShownView shown;
    PdfView &view = shown.view;
    const PdfDocument document = pagesOfManySizes();
    view.setDocument(document);
    const int page = PageGeometryReader::kRunLength + 50; // in the second run
    view.goToPage(page);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 150);
    const QRectF before = view.pageRect(page);
    const double along = -before.top() / before.height();
    ASSERT_GT(along, 0.1);
    ASSERT_FALSE(view.isPageGeometryComplete());

    ASSERT_TRUE(testsupport::waitUntil([&] { return view.isPageGeometryComplete(); }));
    const QRectF after = view.pageRect(page);
    EXPECT_NEAR(after.height(), sizeOf(page).height() * view.pixelsPerPoint(), 0.5);
    EXPECT_NEAR(-after.top(), along * after.height(), 1.0);
    EXPECT_EQ(view.currentPageIndex(), page);
}

// Tiles cut for a page's stand-in size would spill over its real edge, or leave part of it
// unpainted: once a page has its real size, only tiles of its own grid are kept for it.
TEST(PdfViewGeometry, TilesCutForTheStandInSizeGoWhenThePageIsMeasured)
{
    ShownView shown;
    PdfView &view = shown.view;
    const PdfDocument document = pagesOfManySizes();
    view.setDocument(document);
    // Pages one and two (sizes 400 × 600 and 340 × 590) share the screen; the second's tiles are
    // likely cut for the stand-in before its size arrives. Not asserted: the size may arrive and
    // make the render incomplete again right after it completed.
    testsupport::waitUntil([&] { return view.isRenderComplete(); });
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return view.isPageGeometryComplete() && view.isRenderComplete(); }));

    const platform::RenderCache &cache = platform::RenderService::instance().cache();
    for (int page : view.visiblePages()) {
        SCOPED_TRACE(page);
        const QSizeF size = sizeOf(page);
        for (const platform::RenderKey &key : cache.keysOf(document.id(), page)) {
            const QSize pixels(int(std::ceil(size.width() * key.scale() - 0.001)),
                               int(std::ceil(size.height() * key.scale() - 0.001)));
            EXPECT_TRUE(QRect(QPoint(0, 0), pixels).contains(key.area))
                << key.area.width() << "x" << key.area.height();
        }
    }
}

namespace {

struct EditWhileMeasuring {
    const char *name;
    bool beforeTheFirstRun; // else when the first run arrives
    bool laidOutAgain;      // the owner tells the view; else the view finds out itself
    std::function<void(PdfDocument &)> edit;
};

void PrintTo(const EditWhileMeasuring &edit, std::ostream *out)
{
    *out << edit.name;
}

class PdfViewGeometryEdits : public testing::TestWithParam<EditWhileMeasuring> {};

} // namespace

TEST_P(PdfViewGeometryEdits, AnEditWhilePagesAreMeasuredEndsWithTheirRealSizes)
{
    ShownView shown;
    PdfView &view = shown.view;
    PdfDocument document = pagesOfManySizes();
    bool edited = false;
    const auto editNow = [&] {
        edited = true;
        GetParam().edit(document);
        if (GetParam().laidOutAgain)
            view.layoutDocumentView();
    };
    QObject::connect(&view, &PdfView::pageGeometryRead, &view, [&](int first, int) {
        if (first > 0 && !edited)
            editNow();
    });
    view.setDocument(document);
    if (GetParam().beforeTheFirstRun)
        editNow();

    ASSERT_TRUE(testsupport::waitUntil([&] { return edited && view.isPageGeometryComplete(); }));
    expectEveryPageMeasured(view, document);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, PdfViewGeometryEdits,
    testing::Values(
        EditWhileMeasuring{"TurnFirstPage", true, true, [](PdfDocument &d) { d.page(0).setRotation(90); }},
        EditWhileMeasuring{"TurnALaterPage", false, true,
                           [](PdfDocument &d) { d.page(kPages - 5).setRotation(90); }},
        EditWhileMeasuring{"RemoveFirstPage", false, true, [](PdfDocument &d) { d.removePage(0); }},
        EditWhileMeasuring{"InsertWidePage", false, true,
                           [](PdfDocument &d) { d.insertBlankPage(1, QSizeF(900, 200)); }},
        EditWhileMeasuring{"MoveLastPageFirst", false, true,
                           [](PdfDocument &d) { d.movePage(kPages - 1, 0); }},
        EditWhileMeasuring{"RemoveBeforeAnyRun", true, true, [](PdfDocument &d) { d.removePage(3); }},
        EditWhileMeasuring{"TurnAMeasuredPageUntold", false, false,
                           [](PdfDocument &d) { d.page(10).setRotation(90); }},
        EditWhileMeasuring{"TurnFirstPageUntold", true, false,
                           [](PdfDocument &d) { d.page(0).setRotation(270); }}),
    [](const testing::TestParamInfo<EditWhileMeasuring> &info) { return std::string(info.param.name); });
