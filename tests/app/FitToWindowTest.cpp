// "Anpassa till fönstret" in the document window: the page's width fills the canvas, and stays
// fitted as the columns beside it open and close, until the user zooms.
#include "AppCommandsTesting.h"
#include "app/ContentView.h"
#include "app/DocumentWindow.h"
#include "canvas/PDFKitView.h"
#include "document/DocumentTab.h"
#include "document/PDFViewerViewModel.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"

#include <QScrollBar>

#include <cmath>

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
