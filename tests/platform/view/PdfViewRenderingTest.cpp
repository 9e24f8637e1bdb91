#include "PdfViewTestSupport.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "platform/pdf/text/PdfPageSearch.h"

#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

using platform::PageImageFilter;
using platform::PdfDocument;
using platform::PdfHighlight;
using platform::PdfView;

// Pages arrive from the workers, replacing the placeholder; "Sida 1" is drawn dark on white.
TEST(PdfViewRendering, PagesArriveAndShowTheirContent)
{
    PdfView view;
    view.resize(700, 900);
    view.show();
    const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(3));
    view.setDocument(doc);
    ASSERT_TRUE(pdfviewtest::waitForRender(view));
    const QImage image = view.viewport()->grab().toImage();
    const QRectF title = view.convertToView(platform::find(doc.page(0), "Sida 1").front().bounds(), 0);
    int dark = 0;
    for (int y = int(title.top()); y < int(title.bottom()); ++y)
        for (int x = int(title.left()); x < int(title.right()); ++x)
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(qGray(image.pixel(view.pageRect(0).center().toPoint())), 255);
}

// Night inverts page pixels and the background, sepia tints them; highlights drawn over the pages
// keep their colour in every mode.
TEST(PdfViewRendering, FiltersChangePagesButNotHighlights)
{
    PdfView view;
    view.resize(700, 900);
    view.show();
    const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(2));
    view.setDocument(doc);
    view.setBackgroundColor(Qt::white);
    const platform::PdfSelection hit = platform::find(doc.page(0), "Hello").front();
    view.setHighlightedSelections({PdfHighlight{hit, QColor(255, 0, 0)}});
    ASSERT_TRUE(pdfviewtest::waitForRender(view));
    const QPoint blank = (view.pageRect(0).center() + QPointF(0, 150)).toPoint();
    const QPoint marked = view.convertToView(hit.bounds(), 0).center().toPoint();
    const QPoint outside(2, 2);

    auto shot = [&] { return view.viewport()->grab().toImage(); };
    QImage plain = shot();
    EXPECT_EQ(plain.pixelColor(blank), QColor(Qt::white));
    EXPECT_EQ(plain.pixelColor(marked), QColor(255, 0, 0));

    view.setPageFilter(PageImageFilter::invert());
    QImage night = shot();
    EXPECT_EQ(night.pixelColor(blank), QColor(Qt::black));
    EXPECT_EQ(night.pixelColor(outside), QColor(Qt::black));
    EXPECT_EQ(night.pixelColor(marked), QColor(255, 0, 0));

    view.setPageFilter(PageImageFilter::sepia(0.75));
    QImage sepia = shot();
    const QColor tinted = sepia.pixelColor(blank);
    EXPECT_NE(tinted, QColor(Qt::white));
    EXPECT_GT(tinted.red(), tinted.blue());
    EXPECT_EQ(sepia.pixelColor(marked), QColor(255, 0, 0));

    view.setPageFilter(PageImageFilter::none());
    EXPECT_EQ(shot().pixelColor(blank), QColor(Qt::white));
}

// At high zoom pages come in tiles, and the cache stays within its limit while scrolling
// through many pages.
TEST(PdfViewRendering, TilesAtHighZoomAndBoundedCache)
{
    PdfView view;
    view.resize(800, 600);
    view.show();
    view.setDocument(PdfDocument::fromData(testsupport::numberedPages(60)));
    view.setScaleFactor(6.0);
    ASSERT_TRUE(pdfviewtest::waitForRender(view));
    // A 6× Letter page has ~17 M pixels: the view renders only tiles near the viewport.
    EXPECT_LT(view.cacheBytes(), 40LL * 1024 * 1024);

    view.setScaleFactor(1.0);
    const qint64 limit = 24LL * 1024 * 1024;
    view.setCacheLimit(limit);
    for (int value = 0; value < view.verticalScrollBar()->maximum(); value += 400) {
        view.verticalScrollBar()->setValue(value);
        QApplication::processEvents();
    }
    ASSERT_TRUE(pdfviewtest::waitForRender(view));
    EXPECT_LE(view.cacheBytes(), limit);
    EXPECT_EQ(view.currentPageIndex(), view.pageCount() - 1);
}

// The tile grid covers the page exactly once.
TEST(PdfViewRendering, TileAreasCoverThePage)
{
    const std::vector<QSize> sizes = {{100, 100}, {2048, 2048}, {2049, 2048}, {5000, 3100}};
    for (const QSize &size : sizes) {
        qint64 covered = 0;
        QRect all;
        for (const QRect &tile : platform::tileAreas(size)) {
            covered += qint64(tile.width()) * tile.height();
            all |= tile;
        }
        EXPECT_EQ(covered, qint64(size.width()) * size.height());
        EXPECT_EQ(all, QRect(QPoint(0, 0), size));
    }
}

// After the page's content changes, reloading it drops its old tiles and shows the new content;
// other pages keep theirs.
TEST(PdfViewRendering, ReloadedPageShowsItsNewContent)
{
    PdfView view;
    view.resize(700, 900);
    view.show();
    PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(2));
    view.setDocument(doc);
    ASSERT_TRUE(pdfviewtest::waitForRender(view));
    const QRectF mark(300, 300, 60, 60);
    const QPoint centre = view.convertToView(mark, 0).center().toPoint();
    EXPECT_EQ(view.viewport()->grab().toImage().pixelColor(centre), QColor(Qt::white));

    platform::drawOnPage(doc, 0, [&](platform::DrawContext &context) { context.fillRect(mark, Qt::black); });
    view.reloadPage(0);
    ASSERT_TRUE(pdfviewtest::waitForRender(view));
    EXPECT_EQ(view.viewport()->grab().toImage().pixelColor(centre), QColor(Qt::black));
}

// Without a colour of its own the view paints the palette's window colour around the pages, and
// follows a new palette (a change of appearance) without being told.
TEST(PdfViewRendering, BackgroundFollowsThePalette)
{
    PdfView view;
    view.resize(700, 900);
    QPalette light = view.palette();
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    view.setPalette(light);
    view.show();
    view.setDocument(PdfDocument::fromData(testsupport::numberedPages(1)));
    view.setScaleFactor(0.5);
    ASSERT_TRUE(pdfviewtest::waitForRender(view));
    const QPoint outside(2, 2);
    ASSERT_FALSE(view.pageRect(0).contains(outside));
    EXPECT_EQ(view.viewport()->grab().toImage().pixelColor(outside), QColor(0xef, 0xef, 0xef));

    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    view.setPalette(dark);
    EXPECT_EQ(view.viewport()->grab().toImage().pixelColor(outside), QColor(0x35, 0x35, 0x35));

    // A colour of its own stays whatever the palette does.
    view.setBackgroundColor(Qt::white);
    view.setPalette(light);
    EXPECT_EQ(view.viewport()->grab().toImage().pixelColor(outside), QColor(Qt::white));
}
