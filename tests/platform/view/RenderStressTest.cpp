#include "PdfViewTestSupport.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "platform/pdf/render/RenderService.h"
#include "platform/pdf/text/PdfPageSearch.h"

#include <QApplication>
#include <QScrollBar>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>

using platform::PdfDocument;
using platform::PdfView;
using platform::RenderService;

namespace {

// Pages of text, each with a shading inside a form: fonts, shadings and forms all go through the
// documents' stores while they render.
QByteArray shadedPages(int count)
{
    testsupport::PdfFixture pdf;
    const int form = pdf.addStream(
        "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Shading << /Sh0 << /ShadingType 2 "
        "/ColorSpace /DeviceRGB /Coords [0 0 300 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 0] "
        "/C1 [0 1 1] /N 1 >> >> >> /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>",
        "q 72 72 300 100 re W n /Sh0 sh Q BT /F1 12 Tf 72 200 Td (Inside the form) Tj ET");
    for (int i = 0; i < count; ++i)
        pdf.addPage("/Fm0 Do BT /F2 24 Tf 72 700 Td (Sida " + QByteArray::number(i + 1) +
                        ") Tj 0 -30 Td /F1 14 Tf (Hello brave new world) Tj ET",
                    {}, "[0 0 612 792]", "/XObject << /Fm0 " + QByteArray::number(form) + " 0 R >>");
    return pdf.build();
}

// MIRVO_STRESS_ROUNDS makes the run longer (for a run under the sanitizers or valgrind).
int rounds()
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("MIRVO_STRESS_ROUNDS", &ok);
    return ok && fromEnvironment > 0 ? fromEnvironment : 1000;
}

} // namespace

// Four documents shown in four views, rendered by the service's workers while the views scroll and
// zoom, a worker thread searches one document and the GUI thread edits another (drawings, page
// order, rotation) and reads a third one's text. In the end every view shows its document as it
// now is, the last drawing included.
TEST(RenderStress, FourDocumentsAndFourWorkersWhileTheGuiThreadEdits)
{
    constexpr int kPages = 12;
    ASSERT_GE(RenderService::instance().workerCount(), 2);
    std::array<PdfDocument, 4> documents = {PdfDocument::fromData(shadedPages(kPages)),
                                            PdfDocument::fromData(shadedPages(kPages)),
                                            PdfDocument::fromData(testsupport::numberedPages(kPages)),
                                            PdfDocument::fromData(shadedPages(kPages))};
    std::array<std::unique_ptr<PdfView>, 4> views;
    for (size_t i = 0; i < views.size(); ++i) {
        views[i] = std::make_unique<PdfView>();
        views[i]->resize(400, 500);
        views[i]->move(int(i) * 410, 0);
        views[i]->show();
        views[i]->setDocument(documents[i]);
    }

    std::atomic<bool> stop{false};
    QFuture<int> search = QtConcurrent::run([document = documents[1], &stop] {
        int found = 0;
        while (!stop)
            for (int page = 0; page < kPages && !stop; ++page)
                found += int(platform::find(document.page(page), "brave").size());
        return found;
    });

    PdfDocument &edited = documents[0];
    const QRectF mark(400, 400, 80, 80);
    int lastMarked = 0;
    QColor lastColour;
    for (int round = 0, count = rounds(); round < count; ++round) {
        lastMarked = round % kPages;
        lastColour = QColor::fromHsv((round * 37) % 360, 255, 200).toRgb();
        platform::drawOnPage(edited, lastMarked,
                             [&](platform::DrawContext &draw) { draw.fillRect(mark, lastColour); });
        views[0]->reloadPage(lastMarked);
        if (round % 9 == 4) {
            edited.exchangePages(kPages - 1, kPages - 2);
            edited.page(kPages - 1).setRotation(90 * (round % 4));
            views[0]->layoutDocumentView();
        }
        EXPECT_TRUE(platform::pageText(documents[2].page(round % kPages)).contains("brave"));
        for (size_t i = 0; i < views.size(); ++i) {
            QScrollBar *bar = views[i]->verticalScrollBar();
            bar->setValue((round * 137 * int(i + 1)) % std::max(1, bar->maximum()));
            if (round % 7 == int(i))
                views[i]->setScaleFactor(round % 2 ? 2.5 : 0.75);
        }
        if (round % 20 == 19)
            views[3]->setDocument(documents[3]);
        QApplication::processEvents();
    }
    stop = true;
    search.waitForFinished();
    EXPECT_GT(search.result(), 0);

    // Everything settles: each view shows what it should, and the last drawing is on screen.
    // Small enough for the whole page, turned or not, to be in sight.
    views[0]->setScaleFactor(0.5);
    views[0]->goToPage(lastMarked);
    for (auto &view : views)
        ASSERT_TRUE(pdfviewtest::waitForRender(*view));
    const QPoint centre = views[0]->convertToView(mark, lastMarked).center().toPoint();
    ASSERT_TRUE(views[0]->viewport()->rect().contains(centre));
    const QColor shown = views[0]->viewport()->grab().toImage().pixelColor(centre);
    EXPECT_NEAR(shown.red(), lastColour.red(), 2);
    EXPECT_NEAR(shown.green(), lastColour.green(), 2);
    EXPECT_NEAR(shown.blue(), lastColour.blue(), 2);
    ASSERT_TRUE(testsupport::waitUntil([] { return RenderService::instance().pendingCount() == 0; }));
    EXPECT_LE(RenderService::instance().cache().bytes(), RenderService::instance().cache().imageBudget());
}
