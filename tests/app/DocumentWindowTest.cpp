// The document window as assembled by the application: menus, toolbar with its tab strip, the tab
// row of the other tab-bar style, and the question before the window closes.
#include "app/DocumentWindow.h"
#include "UnsavedChangesTesting.h"
#include "app/AppCommands.h"
#include "app/ContentView.h"
#include "app/DocumentSplitView.h"
#include "app/MainWindowToolbar.h"
#include "app/MirvoApp.h"
#include "canvas/DrawablePDFView.h"
#include "canvas/PDFKitView.h"
#include "drafts/SyncEngine.h"
#include "settings/SettingsStore.h"
#include "settingswindow/SettingsWindow.h"
#include "support/AwaitTask.h"
#include "support/DocumentLockHolder.h"
#include "support/WaitLimit.h"
#include "window/DocumentTabBar.h"
#include "window/PageSidebar.h"
#include "window/TabBarRowView.h"
#include "window/ThumbnailListView.h"

#include <QAction>
#include <QFuture>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Adds the steps for closing a window to the shared fixture for unsaved changes, and puts the
// tab-bar style back after each test.
class WindowFixture : public unsavedtest::Fixture {
protected:
    // The settings store is shared by the whole process, so a style left at the row form would
    // carry over into later tests.
    void TearDown() override { SettingsStore::shared().setTabBarStyle(TabBarStyle::toolbar); }

    // Closes the window and waits for the question about the tab titled `title`.
    UnsavedChangesBox *closeAndWaitForQuestion(DocumentWindow &window, const QString &title)
    {
        // The box is not expected at once: events are run until a visible one appears. The result
        // is null if none did, so callers assert it before clicking.
        window.close();
        UnsavedChangesBox *found = nullptr;
        testsupport::runUntil([&] {
            for (UnsavedChangesBox *box : window.findChildren<UnsavedChangesBox *>())
                if (box->isVisible() && box->text().contains(title))
                    found = box;
            return found != nullptr;
        });
        return found;
    }
};

// Returns the menu titles in menu bar order with the mnemonic "&" removed, so they can be compared
// with the plain words on screen.
QStringList menuTitles(const QMenuBar &bar)
{
    QStringList titles;
    for (const QAction *action : bar.actions())
        titles << action->text().remove(QLatin1Char('&'));
    return titles;
}

} // namespace

TEST_F(WindowFixture, TheToolbarCarriesTheTabStripAndTheRowStyleMovesItIntoTheContent)
{
    SettingsStore &settings = SettingsStore::shared();
    settings.setTabBarStyle(TabBarStyle::toolbar);
    DocumentWindow window(state, settings);
    window.show();
    openTab(QStringLiteral("a.pdf"));
    openTab(QStringLiteral("b.pdf"));

    auto *strip = window.toolbar().findChild<DocumentTabBar *>();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(window.toolbar().isVisible());
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->items().size(), 2);
    auto *row = window.content().findChild<TabBarRowView *>();
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isVisible());

    settings.setTabBarStyle(TabBarStyle::bar);
    // The result of the wait is not used: the two checks after it say which half of the move did
    // not happen.
    testsupport::runUntil([&] { return row->isVisible() && !strip->isVisible(); });
    EXPECT_TRUE(row->isVisible());
    EXPECT_FALSE(strip->isVisible());
}

// The window manager shows the title in the title bar and the task switcher: the current tab's
// document, or the application alone on the welcome screen.
TEST_F(WindowFixture, TheTitleNamesTheCurrentTabsDocument)
{
    DocumentWindow window(state, SettingsStore::shared());
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mirvo"));
    DocumentTab *first = openTab(QStringLiteral("Avtal.pdf"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Avtal.pdf — Mirvo"));
    DocumentTab *second = openTab(QStringLiteral("Offert.pdf"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Offert.pdf — Mirvo"));

    state.setActiveTabID(first->id());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Avtal.pdf — Mirvo"));
    // A renamed document (Save As) renames the window.
    first->setTitle(QStringLiteral("Hyresavtal.pdf"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Hyresavtal.pdf — Mirvo"));
    // A change to a tab in the background must leave the window title alone; the new name shows
    // only once that tab is current.
    second->setTitle(QStringLiteral("Annat.pdf"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Hyresavtal.pdf — Mirvo"));

    // An id that belongs to no tab counts as having no current tab, although two tabs are still
    // open.
    state.setActiveTabID(QUuid::createUuid());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mirvo"));
    state.setActiveTabID(second->id());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Annat.pdf — Mirvo"));
    // The current tab is removed without another being chosen, and the title shows that the
    // remaining tab takes over. Removing that one too leads back to the bare application name.
    state.removeTab(second->id());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Hyresavtal.pdf — Mirvo"));
    state.removeTab(first->id());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mirvo"));
}

TEST_F(WindowFixture, ATabBroughtForwardTakesTheKeysUnlessTheUserIsTyping)
{
    DocumentWindow window(state, SettingsStore::shared());
    window.show();
    DocumentSplitView &split = *window.content().splitView();
    // The keys belong to the drawable view inside the canvas, not to the canvas itself. The canvas
    // may be null while no page view is ready, so the condition can be polled from the start.
    const auto pageViewHasKeys = [&] {
        const PDFKitView *canvas = split.currentCanvas();
        return canvas && window.focusWidget() == canvas->drawableView();
    };

    // Three pages leave room to scroll, which the Page Down check below depends on.
    DocumentTab *first = openTab(QStringLiteral("Avtal.pdf"), 3);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(testsupport::runUntil(pageViewHasKeys));

    // Page keys scroll the page view at once.
    DrawablePDFView *view = split.currentCanvas()->drawableView();
    QSignalSpy scrolled(view->verticalScrollBar(), &QScrollBar::valueChanged);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_FALSE(scrolled.isEmpty());

    // A file that opens while the user types in the search field leaves the keys there.
    QLineEdit *search = window.toolbar().searchField();
    search->setFocus();
    ASSERT_EQ(window.focusWidget(), search);
    DocumentTab *second = openTab(QStringLiteral("Offert.pdf"));
    ASSERT_NE(second, nullptr);
    // Focus could also be moved by a queued event, so those are run before checking that the
    // search field kept it.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.focusWidget(), search);

    // Going back to a tab from elsewhere gives it the keys.
    window.toolbar().setFocus();
    state.setActiveTabID(first->id());
    EXPECT_TRUE(testsupport::runUntil(pageViewHasKeys));
}

TEST_F(WindowFixture, ClosingTheWindowAsksAboutAModifiedTabAndCancellingKeepsItOpen)
{
    DocumentWindow window(state, SettingsStore::shared());
    window.show();
    DocumentTab *tab = openModifiedTab(QStringLiteral("Avtal.pdf"));
    ASSERT_NE(tab, nullptr);
    QSignalSpy confirmed(&window, &DocumentWindow::closeConfirmed);

    UnsavedChangesBox *box = closeAndWaitForQuestion(window, QStringLiteral("Avtal.pdf"));
    ASSERT_NE(box, nullptr);
    // Cancelling must leave everything as it was: the window open, no confirmation sent and the
    // tab still modified.
    box->cancelButton()->click();
    settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(confirmed.count(), 0);
    EXPECT_TRUE(tab->isModified());

    // A cancelled close is not remembered, so closing again asks again, this time answered by
    // discarding.
    box = closeAndWaitForQuestion(window, QStringLiteral("Avtal.pdf"));
    ASSERT_NE(box, nullptr);
    box->discardButton()->click();
    testsupport::runUntil([&] { return confirmed.count() == 1; });
    EXPECT_EQ(confirmed.count(), 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowFixture, AWindowWithoutChangesClosesWithoutAQuestion)
{
    DocumentWindow window(state, SettingsStore::shared());
    window.show();
    openTab(QStringLiteral("a.pdf"));
    // The spy is set up before the close, so a confirmation sent during the call itself is counted
    // as well.
    QSignalSpy confirmed(&window, &DocumentWindow::closeConfirmed);

    window.close();
    testsupport::runUntil([&] { return confirmed.count() == 1; });
    EXPECT_EQ(confirmed.count(), 1);
    EXPECT_FALSE(window.isVisible());
    // Checked after the confirmation, when a question would already have had its chance to appear.
    EXPECT_EQ(shownBox(), nullptr);
}

TEST(DocumentWindowMenus, TheApplicationInstallsItsMenusAndSettingsOpensTheSettingsWindow)
{
    MirvoApp app;
    const QStringList expected{QStringLiteral("Arkiv"), QStringLiteral("Redigera"), QStringLiteral("Visa"),
                               QStringLiteral("Fönster"), QStringLiteral("Hjälp")};
    EXPECT_EQ(menuTitles(*app.documentWindow().menuBar()), expected);

    EXPECT_FALSE(app.settingsWindow().isVisible());
    // Triggers the command's action itself, the same path as a choice in the menu.
    app.commands().action(AppCommands::Command::settings)->trigger();
    EXPECT_TRUE(app.settingsWindow().isVisible());
}

TEST(DocumentWindowMenus, QuitClosesTheWindowThroughTheQuestion)
{
    MirvoApp app;
    app.showDocumentWindow();
    QSignalSpy confirmed(&app.documentWindow(), &DocumentWindow::closeConfirmed);
    app.commands().action(AppCommands::Command::quit)->trigger();
    // The test opens no tab and answers no box, so the confirmation has to come without a click.
    testsupport::runUntil([&] { return confirmed.count() == 1; });
    EXPECT_EQ(confirmed.count(), 1);
}

// Page edits in the sidebar reach the draft store through the application's sync engine, so a
// draft's placed fields follow their pages.
TEST(DocumentWindowMenus, TheSidebarEditsPagesThroughTheApplicationsSyncEngine)
{
    // Declared before the application so that it is destroyed after it; the PDF stays on disk for
    // as long as the application may use it.
    QTemporaryDir dir;
    MirvoApp app;
    app.appState().open(tabtest::writeFile(dir.filePath(QStringLiteral("a.pdf")),
                                           tabtest::textPdf({QStringLiteral("Ett"), QStringLiteral("Tva")})));
    auto *sidebar = app.documentWindow().content().findChild<PageSidebar *>();
    ASSERT_NE(sidebar, nullptr);
    // Compares addresses: the sidebar must hold the application's own engine, not another one that
    // behaves the same.
    EXPECT_EQ(sidebar->thumbnails()->sync(), &app.syncEngine());
}

// Switching away from a tab that writes its document and back again reads nothing of it on the
// GUI thread (another thread holds the document, so the write waits): the window shows it at once.
TEST_F(WindowFixture, ATabWritingItsDocumentCanBeLeftAndShownAgainWithoutWaiting)
{
    DocumentWindow window(state, SettingsStore::shared());
    window.resize(1000, 700);
    window.show();
    DocumentTab *writing = openTab(QStringLiteral("a.pdf"));
    DocumentTab *other = openTab(QStringLiteral("b.pdf"));
    ASSERT_TRUE(writing && other);
    state.setActiveTabID(writing->id());
    QCoreApplication::processEvents();

    // Held through a pointer so that the test decides when the document is released; until then
    // the background write cannot finish.
    auto holder = std::make_unique<testsupport::DocumentLockHolder>(writing->document());
    QFuture<bool> written = writing->writeInBackground(writing->document(), writing->url()->toLocalFile());
    state.setActiveTabID(other->id());
    QCoreApplication::processEvents();
    state.setActiveTabID(writing->id());
    QCoreApplication::processEvents();
    // repaint() draws at once instead of queueing, so the drawing is included in what must not
    // wait for the document.
    window.repaint();
    // Still being held shows that both switches and the repaint were done while another thread had
    // the document.
    EXPECT_TRUE(holder->stillHeld());

    // The spy must exist before the holder is released, or the signal for the end of the write
    // could be missed.
    QSignalSpy ended(writing, &DocumentTab::writingDocumentChanged);
    holder.reset();
    ASSERT_TRUE(testsupport::waitForSignals(ended));
    // Read after the signal, and true only if the write that was kept waiting also succeeded.
    EXPECT_TRUE(written.result());
}
