// A click on a link takes the reader where its destination says, on pages shown turned and cropped:
// the top-left corner of the area it names, as the page is shown, at the viewport's top-left
// corner; a coordinate the destination leaves null keeps what the corner showed; a page no wider
// than the viewport stays whole in view; a page whose geometry was not read yet is gone to again
// once it is.
#include "PdfViewTestSupport.h"

#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/render/RenderService.h"
#include "platform/view/PageGeometryReader.h"

#include <QScrollBar>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using pdfviewtest::click;
using platform::PdfDocument;
using platform::PdfView;
using testsupport::PdfFixture;

namespace {

// The target page's crop box, away from its media box's origin.
const QRectF kCrop(50, 60, 512, 692);
const QByteArray kCropBox = "/CropBox [50 60 562 752]";
// The link on page one, and the point of page one the viewport's corner shows when it is clicked.
const QRectF kLink(275, 470, 50, 40);
const QPointF kCorner(260, 520);

// Page one (upright, Letter) links to page two, turned by rotation and cropped; two more pages
// follow, so that any part of page two can be scrolled to the top.
QByteArray linkToTurnedPage(int rotation, const QByteArray &destination)
{
    PdfFixture pdf;
    const int annot = pdf.reserve();
    pdf.addPage("BT /F1 14 Tf 72 700 Td (Till sidan tv\\345) Tj ET",
                "/Annots [" + QByteArray::number(annot) + " 0 R]");
    const int target = pdf.addPage("BT /F1 24 Tf 72 720 Td (Sida 2) Tj ET",
                                   "/Rotate " + QByteArray::number(rotation) + " " + kCropBox);
    pdf.addPage("");
    pdf.addPage("");
    QByteArray dest = destination;
    dest.replace("{page}", QByteArray::number(target) + " 0 R");
    pdf.set(annot, "<< /Type /Annot /Subtype /Link /Rect [" + QByteArray::number(kLink.left()) + " " +
                       QByteArray::number(kLink.top()) + " " + QByteArray::number(kLink.right()) + " " +
                       QByteArray::number(kLink.bottom()) + "] /Dest [" + dest + "] >>");
    return pdf.build();
}

// Puts page point of page at the viewport's top-left corner.
void scrollToCorner(PdfView &view, int page, QPointF point)
{
    const QPointF at = view.convertToView(point, page);
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + int(std::lround(at.x())));
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + int(std::lround(at.y())));
}

struct DestinationCase {
    const char *name;
    QByteArray destination; // after the page
    // The page-space area whose shown top-left corner must stand at the viewport's, given the
    // page point the corner showed before the click.
    std::function<QRectF(QPointF)> area;
};

void PrintTo(const DestinationCase &c, std::ostream *out)
{
    *out << c.name;
}

class PdfViewDestinations : public testing::TestWithParam<DestinationCase> {};

QRectF point(double x, double y)
{
    return QRectF(x, y, 0, 0);
}

} // namespace

TEST_P(PdfViewDestinations, TheNamedCornerStandsAtTheViewportsCorner)
{
    const DestinationCase &c = GetParam();
    for (const int rotation : {0, 90, 180, 270}) {
        const PdfDocument document =
            PdfDocument::fromData(linkToTurnedPage(rotation, "{page} " + c.destination));
        for (const PdfView::DisplayMode mode :
             {PdfView::DisplayMode::SinglePageContinuous, PdfView::DisplayMode::SinglePage}) {
            for (const double scale : {1.0, 2.0}) {
                SCOPED_TRACE(testing::Message()
                             << "turned " << rotation << ", single page "
                             << (mode == PdfView::DisplayMode::SinglePage) << ", scale " << scale);
                PdfView view;
                view.resize(260, 250);
                view.show();
                view.setDocument(document);
                view.setDisplayMode(mode);
                view.setScaleFactor(scale);
                view.goToPage(0);
                scrollToCorner(view, 0, kCorner);
                const QPointF kept = view.convertToPage(QPointF(0, 0), 0);
                ASSERT_NEAR(kept.x(), kCorner.x(), 1);
                ASSERT_NEAR(kept.y(), kCorner.y(), 1);
                const QPointF on = view.convertToView(kLink.center(), 0);
                ASSERT_TRUE(QRectF(view.viewport()->rect()).contains(on));

                click(view, on);
                EXPECT_EQ(view.currentPageIndex(), 1);
                ASSERT_EQ(view.shownRotation(1), rotation);
                const QRectF shown = view.convertToView(c.area(kept), 1);
                EXPECT_NEAR(shown.left(), 0, 1.0);
                EXPECT_NEAR(shown.top(), 0, 1.0);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PdfViewDestinations,
    testing::Values(
        DestinationCase{"XYZ", "/XYZ 240 470 0", [](QPointF) { return point(240, 470); }},
        DestinationCase{"XYZNullLeft", "/XYZ null 470 0", [](QPointF kept) { return point(kept.x(), 470); }},
        DestinationCase{"XYZNullTop", "/XYZ 240 null null",
                        [](QPointF kept) { return point(240, kept.y()); }},
        DestinationCase{"XYZAllNull", "/XYZ null null null",
                        [](QPointF kept) { return point(kept.x(), kept.y()); }},
        DestinationCase{"FitH", "/FitH 400",
                        [](QPointF) { return QRectF(kCrop.left(), 400, kCrop.width(), 0); }},
        DestinationCase{"FitHNull", "/FitH null",
                        [](QPointF kept) { return QRectF(kCrop.left(), kept.y(), kCrop.width(), 0); }},
        DestinationCase{"FitV", "/FitV 300",
                        [](QPointF) { return QRectF(300, kCrop.top(), 0, kCrop.height()); }},
        DestinationCase{"FitVNull", "/FitV null",
                        [](QPointF kept) { return QRectF(kept.x(), kCrop.top(), 0, kCrop.height()); }},
        DestinationCase{"FitR", "/FitR 120 300 400 650", [](QPointF) { return QRectF(120, 300, 280, 350); }},
        DestinationCase{"Fit", "/Fit", [](QPointF) { return kCrop; }}),
    [](const testing::TestParamInfo<DestinationCase> &info) { return std::string(info.param.name); });

// Whether the view moves sideways turns on the page being wider than the viewport: swept across
// the page's width, a wider page brings the destination's left to the viewport's left, and a page
// no wider stays whole in view.
TEST(PdfViewDestinationsSideways, APageNoWiderThanTheViewportStaysWhole)
{
    const PdfDocument document = PdfDocument::fromData(linkToTurnedPage(0, "{page} /XYZ 60 470 0"));
    PdfView probe;
    probe.resize(1200, 900);
    probe.show();
    probe.setDocument(document);
    const int pageWidth = int(std::lround(probe.pageRect(1).width()));
    const int bar = probe.width() - probe.viewport()->width();
    int wider = 0;
    int whole = 0;
    for (int port = pageWidth - 4; port <= pageWidth + 4; ++port) {
        SCOPED_TRACE(port);
        PdfView view;
        view.resize(port + bar, 500);
        view.show();
        view.setDocument(document);
        ASSERT_EQ(view.viewport()->width(), port);
        view.goToPage(0);
        scrollToCorner(view, 0, QPointF(0, 520));
        click(view, view.convertToView(kLink.center(), 0));
        ASSERT_EQ(view.currentPageIndex(), 1);
        const QRectF frame = view.pageRect(1);
        EXPECT_NEAR(view.convertToView(QPointF(60, 470), 1).y(), 0, 1.0);
        if (frame.width() > port + 0.5) {
            ++wider;
            EXPECT_NEAR(view.convertToView(QPointF(60, 470), 1).x(), 0, 1.0);
        } else {
            ++whole;
            EXPECT_GE(frame.left(), -0.5);
            EXPECT_LE(frame.right(), port + 0.5);
        }
    }
    EXPECT_GT(wider, 0);
    EXPECT_GT(whole, 0);
}

namespace {

// More pages than are read at once: the last ones' geometry comes from a worker.
constexpr int kManyPages = 2 * platform::PageGeometryReader::kRunLength + 100;
constexpr int kFarPage = kManyPages - 20;

// Page one links to a page near the end, turned a quarter and cropped, unlike page one.
QByteArray linkToAFarTurnedPage()
{
    PdfFixture pdf;
    const int annot = pdf.reserve();
    pdf.addPage("", "/Annots [" + QByteArray::number(annot) + " 0 R]");
    int target = 0;
    for (int i = 1; i < kManyPages; ++i) {
        const int number = pdf.addPage("", i == kFarPage ? "/Rotate 90 " + kCropBox : QByteArray());
        if (i == kFarPage)
            target = number;
    }
    pdf.set(annot, "<< /Type /Annot /Subtype /Link /Rect [275 470 325 510] /Dest [" +
                       QByteArray::number(target) + " 0 R /XYZ 240 470 0] >>");
    return pdf.build();
}

// Holds every render of document until released, which holds back measuring the pages.
struct RenderGate {
    explicit RenderGate(const PdfDocument &document)
    {
        platform::RenderService::instance().setWorkerHookForTesting(
            [state = state, id = document.id()](const auto &key) {
                if (key.document != id)
                    return;
                state->entered.release();
                if (state->open.tryAcquire(1, 60000))
                    state->open.release();
            });
    }
    ~RenderGate() { release(); }
    void release()
    {
        if (released)
            return;
        released = true;
        state->open.release();
        platform::RenderService::instance().setWorkerHookForTesting({});
    }
    struct State {
        QSemaphore entered;
        QSemaphore open;
    };
    // Shared with held workers, which may outlive the test's frame.
    std::shared_ptr<State> state = std::make_shared<State>();
    bool released = false;
};

} // namespace

// Clicked before the target page is measured, the link goes to the page's stand-in and again to
// the page itself once its geometry arrives; a reader who scrolls meanwhile is left where he is.
TEST(PdfViewDestinationsUnmeasured, ThePageIsGoneToAgainOnceItIsRead)
{
    const QByteArray bytes = linkToAFarTurnedPage();
    for (const bool scrollsMeanwhile : {false, true}) {
        SCOPED_TRACE(scrollsMeanwhile);
        // Opened anew: a document keeps the geometry read once.
        const PdfDocument document = PdfDocument::fromData(bytes);
        PdfView view;
        view.resize(400, 600);
        view.show();
        RenderGate gate(document);
        view.setDocument(document);
        ASSERT_TRUE(testsupport::waitUntil([&] { return gate.state->entered.available() > 0; }));
        ASSERT_FALSE(view.isPageGeometryComplete());

        click(view, view.convertToView(QPointF(300, 490), 0));
        ASSERT_EQ(view.currentPageIndex(), kFarPage);
        ASSERT_EQ(view.shownRotation(kFarPage), 0); // page one's stand-in
        if (scrollsMeanwhile)                       // as the scroll bar or the wheel does
            view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() +
                                               int(view.pageRect(kFarPage - 100).top()));
        gate.release();
        ASSERT_TRUE(testsupport::waitUntil([&] { return view.isPageGeometryComplete(); }));
        ASSERT_EQ(view.shownRotation(kFarPage), 90);
        if (scrollsMeanwhile) {
            EXPECT_EQ(view.currentPageIndex(), kFarPage - 100);
        } else {
            EXPECT_EQ(view.currentPageIndex(), kFarPage);
            const QPointF shown = view.convertToView(QPointF(240, 470), kFarPage);
            EXPECT_NEAR(shown.y(), 0, 1.0);
            EXPECT_NEAR(shown.x(), 0, 1.0);
        }
    }
}
