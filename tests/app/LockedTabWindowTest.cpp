// A locked tab in the document window looks locked: it offers only the tools it allows, so with
// markup mode on before it came the tool row goes and the markup toggle is off and disabled, also
// when the lock comes after the tab was shown (a file found damaged); its first page opens with its
// top in view.
#include "UnsavedChangesTesting.h"
#include "app/ContentView.h"
#include "app/DocumentSplitView.h"
#include "app/DocumentToolbar.h"
#include "app/DocumentWindow.h"
#include "app/MainWindowToolbar.h"
#include "app/TabBoundSlot.h"
#include "canvas/PDFKitView.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "support/DamagedPdf.h"
#include "support/WaitLimit.h"
#include "window/ToolBarButton.h"
#include "window/ToolOptionsRow.h"

#include <QScrollBar>
#include <QToolButton>

namespace {

class LockedTabWindow : public unsavedtest::Fixture {
protected:
    DocumentSplitView &split() const { return *mainWindow->content().splitView(); }

    // The tool buttons a user can see and press anywhere in the window.
    QStringList pressableTools() const
    {
        QStringList tools;
        for (ToolBarButton *button : mainWindow->findChildren<ToolBarButton *>())
            if (button->isVisible() && button->isEnabled() && !button->visibleRegion().isEmpty())
                tools << button->title();
        return tools;
    }

    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    std::unique_ptr<DocumentWindow> mainWindow;
};

} // namespace

TEST_F(LockedTabWindow, ALockedTabShowsNoToolAndItsFirstPageFromTheTop)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString lock;
    } cases[] = {
        {"damaged", testsupport::pdfWithUnloadableObjectStream(),
         QStringLiteral("Låst: filen är skadad och kan inte sparas.")},
        {"signed", tabtest::textPdf(unsavedtest::pageTexts(3), true),
         QStringLiteral("Låst: PDF:en innehåller en signatur.")},
    };
    mainWindow = std::make_unique<DocumentWindow>(state, settings);
    mainWindow->resize(1280, 800);
    mainWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow.get(), testsupport::kWaitLimitMs));
    QToolButton *markup = mainWindow->toolbar().documentGroup()->markupToggle();

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Markup mode on, with a tool whose row shows, on an unlocked tab first.
        ASSERT_NE(openTab(QStringLiteral("avtal-%1.pdf").arg(c.name), 2), nullptr);
        state.setActiveTool(ActiveTool::highlight);
        ASSERT_TRUE(state.isMarkupActive());
        ASSERT_TRUE(testsupport::runUntil([&] { return split().toolOptionsRow()->isVisible(); }));
        EXPECT_FALSE(pressableTools().isEmpty());

        // Opened as the application opens files: read in the background, shown as a tab at once,
        // and checked for damage after that.
        const qsizetype before = state.tabs().size();
        ASSERT_TRUE(state.openInBackground(
            tabtest::writeFile(dir.filePath(QStringLiteral("%1.pdf").arg(c.name)), c.bytes)));
        ASSERT_TRUE(testsupport::runUntil([&] { return state.tabs().size() == before + 1; }));
        DocumentTab *tab = state.activeTab();
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(testsupport::runUntil([&] { return tab->lockReason() == c.lock; }));
        EXPECT_TRUE(testsupport::runUntil([&] { return !split().toolOptionsRow()->isVisible(); }));
        EXPECT_FALSE(state.isMarkupActive());
        EXPECT_EQ(state.activeTool(), ActiveTool::select);
        EXPECT_FALSE(markup->isEnabled());
        EXPECT_FALSE(markup->isChecked());
        EXPECT_EQ(pressableTools(), QStringList());
        // A tool key asks in vain, and brings no row back.
        state.setActiveTool(ActiveTool::highlight);
        QCoreApplication::processEvents();
        EXPECT_EQ(state.activeTool(), ActiveTool::select);
        EXPECT_FALSE(split().toolOptionsRow()->isVisible());

        // The row of this tab offers no markup tool even when shown elsewhere.
        if (auto *row = qobject_cast<ToolOptionsRow *>(split().toolOptionsRow()->view())) {
            for (ActiveTool tool : ToolOptionsRow::rowTools())
                EXPECT_EQ(row->button(tool)->isVisibleTo(row), tool == ActiveTool::select)
                    << displayTitle(tool).toStdString();
        }

        // Page 1 from its very top.
        PDFKitView *canvas = split().currentCanvas();
        ASSERT_NE(canvas, nullptr);
        platform::PdfView *view = canvas->pdfView();
        ASSERT_TRUE(testsupport::runUntil([&] { return view->isVisible() && view->pageCount() > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
        EXPECT_GE(view->pageRect(0).top(), 0.0);
    }
}
