// "Anpassa till fönstret" in the document window: the page's width fills the canvas, and stays
// fitted as the columns beside it open and close, until the user zooms; the page fitted is seen
// whole where wider pages make the document wider.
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

    // The page in view is as wide as the canvas less its margins.
    bool fitted() const
    {
        platform::PdfView *view = window.currentCanvas()->pdfView();
        return std::abs(view->pageRect(view->currentPageIndex()).width() - (view->width() - 48.0)) < 1.0;
    }

    void trigger(AppCommands::Command command) { commands.action(command)->trigger(); }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    AppState state;
    std::shared_ptr<menutest::ScriptedUpdater> platformUpdater = std::make_shared<menutest::ScriptedUpdater>();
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

// One scale serves the whole document, so a landscape page makes it wider than a fitted portrait
// page: the page opened at, fitted or come to is then scrolled sideways to be seen whole. At 1024
// × 768: at opening, after "Anpassa till fönstret", and on clicking a portrait page's thumbnail
// while a landscape page is shown scrolled to its right edge, and then to its left.
TEST_F(FitToWindow, APortraitPageAmongLandscapePagesIsSeenWhole)
{
    window.resize(1024, 768);
    testsupport::PdfFixture pdf;
    pdf.addPage("BT /F1 24 Tf 72 720 Td (Stående) Tj ET", "", "[0 0 595 842]");
    pdf.addPage("BT /F1 24 Tf 72 500 Td (Liggande) Tj ET", "", "[0 0 842 595]");
    pdf.addPage("BT /F1 24 Tf 72 720 Td (Stående) Tj ET", "", "[0 0 595 842]");
    // Landscape by /Rotate, as scans are.
    pdf.addPage("BT /F1 24 Tf 72 720 Td (Vriden) Tj ET", "/Rotate 90", "[0 0 595 842]");
    state.setSidebarVisible(true);
    state.open(tabtest::writeFile(dir.filePath(QStringLiteral("blandat.pdf")), pdf.build()));
    DocumentTab *tab = state.activeTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] {
        return window.currentCanvas() && window.currentCanvas()->pdfView()->isVisible() &&
               window.currentCanvas()->pdfView()->pageCount() == 4 && fitted();
    }));
    platform::PdfView *view = window.currentCanvas()->pdfView();
    const auto whole = [view](int page) {
        const QRectF frame = view->pageRect(page);
        return frame.left() >= -1 && frame.right() <= view->viewport()->width() + 1;
    };
    ASSERT_GT(view->horizontalScrollBar()->maximum(), 0) << "the landscape pages are wider";
    EXPECT_TRUE(whole(0)) << "at opening";

    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    ASSERT_FALSE(whole(0));
    trigger(AppCommands::Command::actualSize);
    EXPECT_TRUE(testsupport::runUntil([&] { return fitted() && whole(0); })) << "fitted";

    ThumbnailListView *sidebar = window.findChild<ThumbnailListView *>();
    ASSERT_NE(sidebar, nullptr);
    const auto click = [&](int page) {
        ASSERT_TRUE(testsupport::runUntil([&] {
            return page >= sidebar->firstCardIndex() &&
                   page - sidebar->firstCardIndex() < sidebar->cards().size();
        }));
        ThumbnailCardView *card = sidebar->cards()[page - sidebar->firstCardIndex()];
        sidebar->ensureWidgetVisible(card);
        QTest::mouseClick(card, Qt::LeftButton);
        ASSERT_TRUE(testsupport::runUntil([&] { return view->currentPageIndex() == page; }));
    };
    for (const int landscape : {1, 3}) {
        for (const bool right : {true, false}) {
            SCOPED_TRACE(std::to_string(landscape) + (right ? " right" : " left"));
            click(landscape);
            EXPECT_EQ(tab->currentPageIndex(), landscape);
            view->horizontalScrollBar()->setValue(right ? view->horizontalScrollBar()->maximum() : 0);
            click(2);
            EXPECT_TRUE(whole(2));
            click(0);
            EXPECT_TRUE(whole(0));
        }
    }
}
