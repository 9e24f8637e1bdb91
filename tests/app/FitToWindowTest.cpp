// "Anpassa till fönstret" in the document window: the widest page's width fills the canvas, so no
// page is cut, and stays fitted as the columns beside it open and close, until the user zooms.
#include "AppCommandsTesting.h"
#include "app/ContentView.h"
#include "app/DocumentWindow.h"
#include "canvas/PDFKitView.h"
#include "document/DocumentTab.h"
#include "document/PDFViewerViewModel.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "support/PdfFixture.h"
#include "window/ThumbnailCardView.h"
#include "window/ThumbnailListView.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

class FitToWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        commands.install(window.menuBar());
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kWaitLimitMs));
    }

    // The page in view is as wide as the canvas less its margins (its pages are all as wide).
    bool fitted() const
    {
        platform::PdfView *view = window.currentCanvas()->pdfView();
        return std::abs(view->pageRect(view->currentPageIndex()).width() - (view->width() - 48.0)) < 1.0;
    }

    void trigger(AppCommands::Command command) { commands.action(command)->trigger(); }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    AppState state;
    std::shared_ptr<menutest::ScriptedUpdater> platformUpdater =
        std::make_shared<menutest::ScriptedUpdater>();
    AppUpdater updater{platformUpdater};
    AppCommands commands{state, updater, {}};
    DocumentWindow window{state, settings};
};

} // namespace

TEST_F(FitToWindow, ThePageStaysFittedAsTheInspectorAndSidebarComeAndGoUntilTheUserZooms)
{
    state.open(tabtest::writeFile(dir.filePath(QStringLiteral("avtal.pdf")),
                                  tabtest::textPdf({QStringLiteral("Ett"), QStringLiteral("Två")})));
    DocumentTab *tab = state.activeTab();
    ASSERT_NE(tab, nullptr);
    state.setSidebarVisible(true);
    ASSERT_TRUE(testsupport::runUntil([&] {
        return window.currentCanvas() && window.currentCanvas()->pdfView()->isVisible() &&
               window.currentCanvas()->pdfView()->pageCount() == 2;
    }));
    platform::PdfView *view = window.currentCanvas()->pdfView();

    // Zoomed away from any fit first.
    trigger(AppCommands::Command::zoomIn);
    trigger(AppCommands::Command::zoomIn);
    ASSERT_TRUE(testsupport::runUntil([&] { return !fitted(); }));

    trigger(AppCommands::Command::actualSize);
    ASSERT_TRUE(testsupport::runUntil([&] { return fitted(); }));
    // A wide canvas takes the page above 100 %, not capped as the opening fit is.
    EXPECT_GT(view->scaleFactor(), 1.1);
    EXPECT_NEAR(tab->viewerViewModel().scaleFactor(), view->scaleFactor(), 1e-9);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);

    const int wide = view->width();
    tab->setInspectorVisible(true);
    ASSERT_TRUE(testsupport::runUntil([&] { return view->width() < wide; }));
    EXPECT_TRUE(testsupport::runUntil([&] { return fitted(); }));
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << "no horizontal scroll bar";
    EXPECT_NEAR(tab->viewerViewModel().scaleFactor(), view->scaleFactor(), 1e-9);

    const int narrow = view->width();
    state.setSidebarVisible(false);
    ASSERT_TRUE(testsupport::runUntil([&] { return view->width() > narrow; }));
    EXPECT_TRUE(testsupport::runUntil([&] { return fitted(); }));

    // Once the user zooms, the zoom stays whatever the columns do.
    trigger(AppCommands::Command::zoomOut);
    const double zoomed = view->scaleFactor();
    const int before = view->width();
    tab->setInspectorVisible(false);
    ASSERT_TRUE(testsupport::runUntil([&] { return view->width() != before; }));
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(view->scaleFactor(), zoomed);
    EXPECT_FALSE(fitted());
}

namespace {

// Portrait first, then landscape by its box, portrait, and landscape by /Rotate 90 as scans are.
QByteArray portraitFirstMixedPdf()
{
    testsupport::PdfFixture pdf;
    pdf.addPage("BT /F1 24 Tf 72 720 Td (Stående) Tj ET", "", "[0 0 595 842]");
    pdf.addPage("BT /F1 24 Tf 72 500 Td (Liggande) Tj ET", "", "[0 0 842 595]");
    pdf.addPage("BT /F1 24 Tf 72 720 Td (Stående) Tj ET", "", "[0 0 595 842]");
    pdf.addPage("BT /F1 24 Tf 72 720 Td (Vriden) Tj ET", "/Rotate 90", "[0 0 595 842]");
    return pdf.build();
}

// Every page lies inside the viewport's width, and nothing scrolls sideways.
::testing::AssertionResult everyPageWhole(const platform::PdfView *view)
{
    if (view->horizontalScrollBar()->maximum() != 0)
        return ::testing::AssertionFailure()
               << "a horizontal scroll bar of " << view->horizontalScrollBar()->maximum();
    for (int page = 0; page < view->pageCount(); ++page) {
        const QRectF frame = view->pageRect(page);
        if (frame.left() < -0.5 || frame.right() > view->viewport()->width() + 0.5)
            return ::testing::AssertionFailure() << "page " << page << " from " << frame.left() << " to "
                                                 << frame.right() << " in " << view->viewport()->width();
    }
    return ::testing::AssertionSuccess();
}

double widestShown(const platform::PdfView *view)
{
    double widest = 0;
    for (int page = 0; page < view->pageCount(); ++page)
        widest = std::max(widest, view->pageRect(page).width());
    return widest;
}

} // namespace

// One scale serves the whole document, and the widest page as shown decides it: in a document
// whose first page is portrait, the landscape pages (by their box or by /Rotate) are seen whole at
// opening and after "Anpassa till fönstret", the portrait pages stand narrower in the middle, and
// clicking thumbnails never scrolls sideways. At 1024 × 768, the width that cut them before.
TEST_F(FitToWindow, APortraitFirstDocumentIsFittedByItsWidestPage)
{
    window.resize(1024, 768);
    state.setSidebarVisible(true);
    state.open(tabtest::writeFile(dir.filePath(QStringLiteral("blandat.pdf")), portraitFirstMixedPdf()));
    DocumentTab *tab = state.activeTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] {
        return window.currentCanvas() && window.currentCanvas()->pdfView()->isVisible() &&
               window.currentCanvas()->pdfView()->pageCount() == 4;
    }));
    platform::PdfView *view = window.currentCanvas()->pdfView();
    ASSERT_TRUE(testsupport::runUntil([&] { return everyPageWhole(view); }))
        << everyPageWhole(view).message();
    EXPECT_NEAR(widestShown(view), view->width() - 48.0, 1.0) << "the landscape pages fill the width";
    EXPECT_NEAR(view->pageRect(1).width(), view->pageRect(3).width(), 1.0)
        << "turned by /Rotate as by its box";
    EXPECT_LT(view->pageRect(0).width(), view->pageRect(1).width() - 100);
    EXPECT_NEAR(view->pageRect(0).center().x(), view->pageRect(1).center().x(), 1.0) << "centred";

    trigger(AppCommands::Command::zoomIn);
    ASSERT_TRUE(testsupport::runUntil([&] { return view->horizontalScrollBar()->maximum() > 0; }));
    trigger(AppCommands::Command::actualSize);
    EXPECT_TRUE(testsupport::runUntil([&] { return everyPageWhole(view); }))
        << everyPageWhole(view).message();
    EXPECT_NEAR(widestShown(view), view->width() - 48.0, 1.0);
    EXPECT_NEAR(tab->viewerViewModel().scaleFactor(), view->scaleFactor(), 1e-9);

    ThumbnailListView *sidebar = window.findChild<ThumbnailListView *>();
    ASSERT_NE(sidebar, nullptr);
    for (const int page : {1, 2, 3, 0}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(testsupport::runUntil([&] {
            return page >= sidebar->firstCardIndex() &&
                   page - sidebar->firstCardIndex() < sidebar->cards().size();
        }));
        ThumbnailCardView *card = sidebar->cards()[page - sidebar->firstCardIndex()];
        sidebar->ensureWidgetVisible(card);
        QTest::mouseClick(card, Qt::LeftButton);
        ASSERT_TRUE(testsupport::runUntil([&] { return view->currentPageIndex() == page; }));
        EXPECT_TRUE(everyPageWhole(view));
    }
}

// The fit holds at every width of the window, the sidebar and the inspector open or not, for a
// document with a page far wider than the rest (a panorama among portrait pages), and follows the
// window as it is made narrower, step by step.
TEST_F(FitToWindow, NoPageNeedsAHorizontalScrollBarAtAnyFittedWidth)
{
    testsupport::PdfFixture pdf;
    pdf.addPage("BT /F1 24 Tf 72 720 Td (Stående) Tj ET", "", "[0 0 595 842]");
    pdf.addPage("BT /F1 24 Tf 72 300 Td (Panorama) Tj ET", "", "[0 0 1800 400]");
    pdf.addPage("BT /F1 24 Tf 72 720 Td (Stående) Tj ET", "", "[0 0 595 842]");
    state.open(tabtest::writeFile(dir.filePath(QStringLiteral("panorama.pdf")), pdf.build()));
    DocumentTab *tab = state.activeTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] {
        return window.currentCanvas() && window.currentCanvas()->pdfView()->isVisible() &&
               window.currentCanvas()->pdfView()->pageCount() == 3;
    }));
    platform::PdfView *view = window.currentCanvas()->pdfView();
    trigger(AppCommands::Command::actualSize);
    for (const bool columns : {false, true}) {
        state.setSidebarVisible(columns);
        tab->setInspectorVisible(columns);
        // Down to where the least zoom still shows the panorama whole beside the columns.
        for (int width = 1400; width >= (columns ? 910 : 700); width -= 70) {
            SCOPED_TRACE(std::to_string(width) + (columns ? " with columns" : ""));
            window.resize(width, 768);
            EXPECT_TRUE(testsupport::runUntil([&] {
                // The margins, less the vertical scroll bar's width where the view is so wide
                // that the page's insets take more than the rest.
                return everyPageWhole(view) && widestShown(view) <= view->width() - 48.0 + 1.0 &&
                       widestShown(view) >= view->width() - 48.0 - 30.0;
            })) << everyPageWhole(view).message()
                << " widest " << widestShown(view) << " in " << view->width();
        }
    }
}
