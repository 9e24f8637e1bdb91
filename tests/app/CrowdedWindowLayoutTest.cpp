// The document window at its default size (1200 × 800) as crowded as a user makes it: twelve tabs,
// the page sidebar, the inspector and the text-line editor open. The page counter, the text-line
// editor's field and the page overview's toolbar keep their whole texts, the tool row keeps its
// buttons, and opening the text-line editor fits the page to the narrower column. With
// MIRVO_SCREENSHOT_DIR set, each state is written there as a PNG (under xvfb-run with
// QT_QPA_PLATFORM=xcb it is the window as the display server shows it).
#include "UnsavedChangesTesting.h"
#include "WindowPicture.h"
#include "app/ContentView.h"
#include "app/DocumentSplitView.h"
#include "app/DocumentWindow.h"
#include "app/MainWindowToolbar.h"
#include "app/PageNavigator.h"
#include "app/TabBoundSlot.h"
#include "canvas/PDFKitView.h"
#include "pagetools/ContentEditorView.h"
#include "pagetools/ContentEditorViewModel.h"
#include "pagetools/PageOrganizerToolBar.h"
#include "pagetools/PageOrganizerView.h"
#include "pagetools/PageOrganizerViewModel.h"
#include "pagetools/TextLineEditRow.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "support/WaitLimit.h"
#include "widgets/ElidedLabel.h"
#include "widgets/WrappingTextField.h"
#include "window/ToolBarButton.h"
#include "window/ToolOptionsRow.h"

#include <QLabel>
#include <QScrollBar>

namespace {

const QString kLongLine =
    QStringLiteral("Hyresgasten ska betala hyran i forskott senast den sista vardagen i manaden");

class CrowdedWindow : public unsavedtest::Fixture {
protected:
    void picture(const QString &name) { windowpicture::picture(*mainWindow, name); }
    DocumentSplitView &split() const { return *mainWindow->content().splitView(); }
    // The widget lies inside its ancestor and is at least as wide as its own content asks.
    static bool whole(QWidget *widget, QWidget *within)
    {
        const QRect at(widget->mapTo(within, QPoint()), widget->size());
        return widget->isVisible() && within->rect().contains(at) &&
               widget->width() >= widget->sizeHint().width();
    }

    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    std::unique_ptr<DocumentWindow> mainWindow;
};

} // namespace

TEST_F(CrowdedWindow, EveryTextStaysWholeAtTheDefaultSizeWithTwelveTabsAndBothSideColumns)
{
    mainWindow = std::make_unique<DocumentWindow>(state, settings);
    mainWindow->resize(1200, 800);
    mainWindow->show();
    for (int i = 1; i <= 11; ++i)
        ASSERT_NE(openTab(QStringLiteral("avtal-%1.pdf").arg(i)), nullptr);
    QStringList pages = unsavedtest::pageTexts(106);
    pages << kLongLine;
    state.open(tabtest::writeFile(dir.filePath(QStringLiteral("hyresavtal.pdf")), tabtest::textPdf(pages)));
    DocumentTab *tab = state.activeTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(state.tabs().size(), 12);
    state.setSidebarVisible(true);
    tab->setInspectorVisible(true);
    state.setMarkupActive(true);
    tab->setCurrentPageIndex(106);

    // The counter shows the last page of 107 whole, however many tabs crowd the toolbar.
    QLabel *counter = mainWindow->toolbar().pageNavigator()->pageLabel();
    ASSERT_TRUE(testsupport::runUntil([&] { return counter->text() == QStringLiteral("107 / 107"); }));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return counter->width() >= counter->fontMetrics().horizontalAdvance(counter->text()); }));
    EXPECT_TRUE(whole(mainWindow->toolbar().pageNavigator(), mainWindow.get()))
        << mainWindow->toolbar().pageNavigator()->width() << " of "
        << mainWindow->toolbar().pageNavigator()->sizeHint().width();

    // The tool row keeps every button inside it; the comment hint is cut rather than pushing them.
    auto *row = qobject_cast<ToolOptionsRow *>(split().toolOptionsRow()->view());
    ASSERT_NE(row, nullptr);
    const auto buttonsWhole = [&] {
        for (ActiveTool tool : ToolOptionsRow::rowTools()) {
            if (tool != ActiveTool::stamp) {
                EXPECT_TRUE(whole(row->button(tool), row)) << displayTitle(tool).toStdString();
            }
        }
    };
    state.setActiveTool(ActiveTool::text);
    buttonsWhole();
    ASSERT_NE(qobject_cast<ElidedLabel *>(row->inlinePalette()), nullptr);
    EXPECT_TRUE(row->inlinePalette()->isVisible());
    EXPECT_LE(row->inlinePalette()->geometry().right(), row->width());

    // The edit-text tool opens the text-line editor, which narrows the page's column: the page is
    // fitted to it again.
    PDFKitView *canvas = split().currentCanvas();
    ASSERT_NE(canvas, nullptr);
    platform::PdfView *view = canvas->pdfView();
    const auto fitted = [&] { return std::abs(view->pageRect(106).width() - (view->width() - 48.0)) < 1.0; };
    ASSERT_TRUE(testsupport::runUntil(fitted));
    const double before = view->scaleFactor();
    picture(QStringLiteral("crowded-window"));
    state.setActiveTool(ActiveTool::editText);
    ASSERT_TRUE(state.isContentEditorVisible());
    ASSERT_TRUE(testsupport::runUntil([&] { return view->scaleFactor() < before && fitted(); }));
    buttonsWhole();

    // The line being edited shows whole in its field, from its start.
    auto *editor = qobject_cast<ContentEditorView *>(split().editorColumn()->view());
    ASSERT_NE(editor, nullptr);
    auto *load = editor->findChild<QPushButton *>(QStringLiteral("loadLines"));
    ASSERT_TRUE(testsupport::runUntil([&] { return load->isEnabled(); }));
    load->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !editor->findChildren<TextLineEditRow *>().isEmpty(); }));
    TextLineEditRow *lineRow = editor->findChildren<TextLineEditRow *>().first();
    ASSERT_EQ(lineRow->line().text, kLongLine);
    lineRow->findChild<QPushButton *>(QStringLiteral("lineButton"))->click();
    ASSERT_TRUE(editor->selectedLine());
    // The list shows the selection in a row of its own.
    for (TextLineEditRow *shown : editor->findChildren<TextLineEditRow *>())
        if (shown->isVisible() && shown->line().id == editor->selectedLine()->id)
            lineRow = shown;
    auto *field = lineRow->findChild<WrappingTextField *>(QStringLiteral("newText"));
    auto *apply = lineRow->findChild<QPushButton *>(QStringLiteral("apply"));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return field->isVisible() &&
               apply->mapTo(lineRow, QPoint()).y() >= field->mapTo(lineRow, QPoint()).y() + field->height();
    }));
    EXPECT_EQ(field->text(), kLongLine);
    EXPECT_EQ(field->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(field->width(), 200);
    EXPECT_TRUE(whole(apply, editor));
    picture(QStringLiteral("crowded-window-line-editor"));

    // The page overview in the narrow column: its toolbar wraps and keeps every text whole.
    tab->setViewMode(ViewMode::grid);
    PageOrganizerView *organizer = nullptr;
    ASSERT_TRUE(testsupport::runUntil([&] {
        organizer = qobject_cast<PageOrganizerView *>(split().documentView());
        return organizer && organizer->isVisible() && organizer->viewModel().pages().size() == 107;
    }));
    organizer->viewModel().setSelectedIndices({0});
    PageOrganizerToolBar *bar = organizer->toolBar();
    ASSERT_TRUE(
        testsupport::runUntil([&] { return bar->selectionLabel()->isVisible() && whole(bar, organizer); }));
    for (QWidget *control : std::initializer_list<QWidget *>{bar->countLabel(), bar->selectionLabel(),
                                                             bar->selectAllButton(), bar->selectNoneButton()})
        EXPECT_TRUE(whole(control, bar)) << control->metaObject()->className();
    EXPECT_EQ(bar->selectionLabel()->text(), QStringLiteral("· 1 markerade"));
    picture(QStringLiteral("crowded-window-page-overview"));
    mainWindow.reset();
}
