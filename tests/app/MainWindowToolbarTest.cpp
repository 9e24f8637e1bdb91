/*
 * Drives the main window's toolbar in a real, shown window and checks both directions of its
 * bindings: a click or key press must reach the current tab or the application state, and a change
 * made there must show in the toolbar. The tests open small generated PDFs through the shared
 * state, whose active tab decides what the toolbar shows, and then act on the buttons, the search
 * field or the state itself. Signal counts catch needless writes. Searching, focus and layout
 * finish later, so those tests wait or run pending events before they look.
 */
#include "app/MainWindowToolbar.h"
#include "app/PageNavigator.h"
#include "app/ViewModePicker.h"
#include "document/AppState.h"
#include "document/DocumentEdits.h"
#include "document/DocumentSearch.h"
#include "settings/SettingsStore.h"
#include "support/AwaitTask.h"
#include "support/TabTestPdfs.h"
#include "support/WaitLimit.h"
#include "widgets/SystemSymbol.h"
#include "window/DocumentTabBar.h"
#include "window/DocumentTabItem.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Holds one window with the toolbar and a second focus target. Members are destroyed in reverse
// order, so the window goes first and takes the toolbar with it while the state and settings the
// toolbar was given still exist. Keep the window declared after both.
class MainWindowToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test body be skipped, so no test runs without its
        // folder.
        ASSERT_TRUE(dir.isValid());
        // A place for the focus outside the toolbar, so that tests can tell whether the search
        // field took it.
        elsewhere = new QLineEdit(&window);
        window.setCentralWidget(elsewhere);
        toolbar = new MainWindowToolbar(state, settings, nullptr, &window);
        window.addToolBar(toolbar);
        window.resize(1200, 300);
        window.show();
    }

    // Writes a PDF with one page per text, opens it and returns the tab that is then active, or
    // null when there is none. An empty list gives a tab with zero pages: a one-page file is
    // opened and its page deleted.
    DocumentTab *open(const QString &name, const QStringList &pages)
    {
        // A file without pages does not open: a tab gets there by losing its last page.
        const QUrl url = tabtest::writeFile(dir.filePath(name),
                                            tabtest::textPdf(pages.isEmpty() ? QStringList{"page"} : pages));
        // A fatal assertion cannot be used in a function that returns a value, so callers check
        // the returned tab themselves.
        EXPECT_FALSE(url.isEmpty());
        state.open(url);
        DocumentTab *tab = state.activeTab();
        if (tab && pages.isEmpty()) {
            tab->edits().deletePage(nullptr, 0);
        }
        return tab;
    }

    QString pageLabel() const { return toolbar->pageNavigator()->pageLabel()->text(); }
    QToolButton *previous() const { return toolbar->pageNavigator()->previousButton(); }
    QToolButton *next() const { return toolbar->pageNavigator()->nextButton(); }
    QToolButton *pickerButton(ViewMode mode) const { return toolbar->viewModePicker()->button(mode); }
    QLineEdit *field() const { return toolbar->searchField(); }

    // Waits for the debounced search of the tab to have run for its current query.
    static bool searched(DocumentTab &tab)
    {
        // Both conditions are needed: during the debounce delay no search is running yet, so
        // asking only whether one runs could end the wait too early.
        return testsupport::runUntil(
            [&] { return !tab.search().isPending() && !tab.search().isSearching(); });
    }

    // The request is a counter, not a flag: each call gives a new value, so a repeated request is
    // still a change.
    void requestSearchFocus() { state.setSearchFocusRequest(state.searchFocusRequest() + 1); }

    QTemporaryDir dir;
    // Uses the folder's path in its initializer, so it must stay declared after the folder. The
    // file lies in the temporary folder, apart from the user's own settings.
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    AppState state;
    QMainWindow window;
    // Both pointers are owned by the window through Qt's parent relation and must not be deleted
    // here.
    QLineEdit *elsewhere = nullptr;
    MainWindowToolbar *toolbar = nullptr;
};

} // namespace

// Visibility follows the current tab, not the number of open tabs: with one tab open but an
// unknown id active, the toolbar must hide, and it returns when the id matches again.
TEST_F(MainWindowToolbarTest, ShownOnlyWhileThereIsACurrentTab)
{
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_FALSE(toolbar->isMovable());
    EXPECT_FALSE(toolbar->isFloatable());

    DocumentTab *tab = open(QStringLiteral("a.pdf"), {"one"});
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(toolbar->isVisible());

    state.setActiveTabID(QUuid::createUuid()); // names no open tab
    EXPECT_FALSE(toolbar->isVisible());
    state.setActiveTabID(tab->id());
    EXPECT_TRUE(toolbar->isVisible());

    state.removeTab(tab->id());
    EXPECT_FALSE(toolbar->isVisible());
}

// A Qt widget without a parent becomes a window of its own when shown. A tab is opened first, so
// this toolbar has a reason to be visible from the start and must still hold back until a window
// takes it in.
TEST_F(MainWindowToolbarTest, AToolbarMadeWithoutParentDoesNotOpenAsAWindow)
{
    ASSERT_NE(open(QStringLiteral("a.pdf"), {"one"}), nullptr);
    MainWindowToolbar loose(state, settings);
    EXPECT_FALSE(loose.isVisible());
    QMainWindow other;
    other.addToolBar(&loose);
    other.show();
    EXPECT_TRUE(loose.isVisible());
    // Adding the toolbar made the second window its parent, and that window, declared later, is
    // destroyed first. It would then delete an object that lives on the stack, so the toolbar is
    // taken out and its parent cleared.
    other.removeToolBar(&loose);
    loose.setParent(nullptr);
}

// Checks the toggle in both directions: triggering it writes the state's flag, and setting the
// flag moves the check mark and the tooltip, which names what the next press will do.
TEST_F(MainWindowToolbarTest, SidebarToggleFollowsAndWritesTheFlag)
{
    open(QStringLiteral("a.pdf"), {"one"});
    QAction *toggle = toolbar->sidebarToggle();
    EXPECT_EQ(toggle->text(), QStringLiteral("Sidor"));
    EXPECT_TRUE(toggle->isCheckable());

    state.setSidebarVisible(true);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Dölj sidor (Ctrl+Shift+S)"));

    // Made after the first change, so that one is not counted. The two triggers and the two direct
    // changes below add up to the final 4, one signal for each.
    QSignalSpy changes(&state, &AppState::isSidebarVisibleChanged);
    toggle->trigger();
    EXPECT_FALSE(state.isSidebarVisible());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Visa sidor (Ctrl+Shift+S)"));
    toggle->trigger();
    EXPECT_TRUE(state.isSidebarVisible());
    EXPECT_EQ(changes.count(), 2);

    // Changed elsewhere (the View menu): the check mark and the help text follow.
    state.setSidebarVisible(false);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Visa sidor (Ctrl+Shift+S)"));
    state.setSidebarVisible(true);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Dölj sidor (Ctrl+Shift+S)"));
    EXPECT_EQ(changes.count(), 4);
}

// The tab's index counts from 0 and the label from 1, so index 1 of three pages reads "2 / 3".
// Without a current tab both numbers are dashes.
TEST_F(MainWindowToolbarTest, PageLabelCountsFromOneAndFollowsTheCurrentTab)
{
    EXPECT_EQ(pageLabel(), QStringLiteral("— / —"));
    EXPECT_FALSE(previous()->isEnabled());
    EXPECT_FALSE(next()->isEnabled());

    DocumentTab *three = open(QStringLiteral("three.pdf"), {"a", "b", "c"});
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(pageLabel(), QStringLiteral("1 / 3"));
    // Already on the first page the previous button is enabled: the buttons depend on having a
    // tab, not on where in it the user is.
    EXPECT_TRUE(previous()->isEnabled());
    EXPECT_TRUE(next()->isEnabled());
    next()->click();
    EXPECT_EQ(three->currentPageIndex(), 1);
    EXPECT_EQ(pageLabel(), QStringLiteral("2 / 3"));
    three->setCurrentPageIndex(2); // the canvas scrolled
    EXPECT_EQ(pageLabel(), QStringLiteral("3 / 3"));

    DocumentTab *one = open(QStringLiteral("one.pdf"), {"a"});
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(pageLabel(), QStringLiteral("1 / 1"));
    three->setCurrentPageIndex(0); // not the current tab: the label stays
    EXPECT_EQ(pageLabel(), QStringLiteral("1 / 1"));
    // A single page leaves nowhere to go, so the index stays 0. The other tab is checked too,
    // since the click must act on the current one only.
    next()->click();
    EXPECT_EQ(one->currentPageIndex(), 0);
    EXPECT_EQ(three->currentPageIndex(), 0);

    state.setActiveTabID(three->id());
    EXPECT_EQ(pageLabel(), QStringLiteral("1 / 3"));
    // A tab no longer current gives no updates.
    one->setDocument(platform::PdfDocument::fromData(tabtest::textPdf({"x", "y"})));
    EXPECT_EQ(pageLabel(), QStringLiteral("1 / 3"));
    // The current tab gets a whole new document: its index is 0 and there are four pages, hence "1
    // / 4".
    three->setDocument(platform::PdfDocument::fromData(tabtest::textPdf({"x", "y", "z", "w"})));
    EXPECT_EQ(pageLabel(), QStringLiteral("1 / 4"));

    state.removeTab(three->id());
    state.removeTab(one->id());
    EXPECT_EQ(pageLabel(), QStringLiteral("— / —"));
}

// Here the document object stays and its pages change, so the label cannot rely on the tab being
// given a new document.
TEST_F(MainWindowToolbarTest, PageLabelFollowsPagesAddedAndDeletedInPlace)
{
    DocumentTab *tab = open(QStringLiteral("four.pdf"), {"a", "b", "c", "d"});
    ASSERT_NE(tab, nullptr);
    tab->setCurrentPageIndex(1);
    EXPECT_EQ(pageLabel(), QStringLiteral("2 / 4"));

    // Index 3 lies after the current index 1, so the current page stays and only the total falls,
    // from "2 / 4" to "2 / 3".
    tab->edits().deletePage(nullptr, 3);
    EXPECT_EQ(tab->currentPageIndex(), 1);
    EXPECT_EQ(pageLabel(), QStringLiteral("2 / 3"));

    tab->edits().insertPageCopy(nullptr, 0, tab->document(), 0);
    EXPECT_EQ(pageLabel(), QStringLiteral("2 / 4"));
}

// The buttons stay enabled at both ends, so clamping has to happen in the step itself. A step that
// lands where it began must not emit a change.
TEST_F(MainWindowToolbarTest, StepsClampToThePagesAndWriteOnlyChanges)
{
    struct Case {
        const char *name;
        int pages;
        int start;
        bool forward;
        int expected;
    };
    // In the cases without pages the expected index is 0: clamping to the last page alone would
    // give -1 there.
    const Case cases[] = {
        {"previous at the first page", 3, 0, false, 0}, {"next at the last page", 3, 2, true, 2},
        {"previous in the middle", 3, 1, false, 0},     {"next in the middle", 3, 1, true, 2},
        {"previous on one page", 1, 0, false, 0},       {"next on one page", 1, 0, true, 0},
        {"previous without pages", 0, 0, false, 0},     {"next without pages", 0, 0, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList pages;
        for (int i = 0; i < c.pages; ++i)
            pages.append(QStringLiteral("page"));
        DocumentTab *tab = open(QStringLiteral("%1.pdf").arg(QString::fromLatin1(c.name)), pages);
        ASSERT_NE(tab, nullptr);
        // Makes sure the tab really has the wanted number of pages, above all zero, which is
        // reached by deleting a page after opening.
        ASSERT_EQ(tab->document().pageCount(), c.pages);
        tab->setCurrentPageIndex(c.start);
        // Watches only after the start index is set, so the count holds the click alone. From 1 to
        // 2 gives one signal; from 2 on the last of three pages gives none.
        QSignalSpy writes(tab, &DocumentTab::currentPageIndexChanged);

        QToolButton *button = c.forward ? next() : previous();
        EXPECT_TRUE(button->isEnabled());
        button->click();
        EXPECT_EQ(tab->currentPageIndex(), c.expected);
        EXPECT_EQ(writes.count(), c.expected == c.start ? 0 : 1);
        EXPECT_TRUE(previous()->isEnabled());
        EXPECT_TRUE(next()->isEnabled());
    }
}

TEST_F(MainWindowToolbarTest, PickerShowsAndWritesEachTabsViewMode)
{
    // Without a tab the picker still has a mode checked but cannot be used.
    EXPECT_TRUE(pickerButton(ViewMode::scroll)->isChecked());
    EXPECT_FALSE(toolbar->viewModePicker()->isEnabled());
    EXPECT_EQ(toolbar->viewModePicker()->toolTip(), QStringLiteral("Visning"));

    DocumentTab *first = open(QStringLiteral("first.pdf"), {"a"});
    DocumentTab *second = open(QStringLiteral("second.pdf"), {"a"});
    ASSERT_TRUE(first && second);
    // Both modes are set outright, so the checks below do not depend on which mode a new tab
    // starts in.
    first->setViewMode(ViewMode::scroll);
    second->setViewMode(ViewMode::scroll);
    EXPECT_TRUE(toolbar->viewModePicker()->isEnabled());

    // Two clicks on the same mode follow, and one signal is expected: choosing the mode a tab
    // already has is no change.
    QSignalSpy secondWrites(second, &DocumentTab::viewModeChanged);
    pickerButton(ViewMode::grid)->click();
    EXPECT_EQ(second->viewMode(), ViewMode::grid);
    EXPECT_EQ(first->viewMode(), ViewMode::scroll);
    pickerButton(ViewMode::grid)->click(); // the mode it already has
    EXPECT_EQ(secondWrites.count(), 1);
    EXPECT_TRUE(pickerButton(ViewMode::grid)->isChecked());
    EXPECT_FALSE(pickerButton(ViewMode::scroll)->isChecked());

    // The modes now differ, scroll in the first tab and grid in the second, so the switch alone
    // must move the check mark.
    state.setActiveTabID(first->id());
    EXPECT_TRUE(pickerButton(ViewMode::scroll)->isChecked());
    first->setViewMode(ViewMode::grid); // the View menu
    EXPECT_TRUE(pickerButton(ViewMode::grid)->isChecked());
    pickerButton(ViewMode::scroll)->click();
    EXPECT_EQ(first->viewMode(), ViewMode::scroll);
    EXPECT_EQ(second->viewMode(), ViewMode::grid);
    second->setViewMode(ViewMode::scroll); // not the current tab
    EXPECT_TRUE(pickerButton(ViewMode::scroll)->isChecked());
    first->setViewMode(ViewMode::grid);
    EXPECT_TRUE(pickerButton(ViewMode::grid)->isChecked());
}

TEST_F(MainWindowToolbarTest, TabStripShowsOnlyWhileTheTabsSitInTheToolbar)
{
    // The toolbar lays its items out when the event loop next turns.
    const auto shown = [](QWidget *widget) {
        QApplication::processEvents();
        return widget->isVisible();
    };
    open(QStringLiteral("a.pdf"), {"a"});
    // Far wider than the strip may become. With its expanding size policy the strip would fill the
    // free space, so the limit of 720 checked below comes from the toolbar and not from lack of
    // room.
    window.resize(4000, 300);
    auto *strip = new QWidget;
    strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    settings.setTabBarStyle(TabBarStyle::toolbar);
    toolbar->setTabStrip(strip);
    EXPECT_EQ(toolbar->tabStrip(), strip);
    EXPECT_TRUE(shown(strip));
    EXPECT_TRUE(toolbar->isAncestorOf(strip));
    EXPECT_GT(strip->width(), 0);
    EXPECT_LE(strip->width(), 720);

    settings.setTabBarStyle(TabBarStyle::bar);
    EXPECT_FALSE(shown(strip));
    settings.setTabBarStyle(TabBarStyle::toolbar);
    EXPECT_TRUE(shown(strip));
    settings.setTabBarStyle(TabBarStyle::bar);

    // Swapped while the tabs sit in their own bar, so the new strip must stay hidden until the
    // style changes back.
    auto *replacement = new QWidget;
    // Becomes null when the widget is destroyed, which shows that the toolbar disposes of a strip
    // it no longer holds.
    QPointer<QWidget> old(strip);
    toolbar->setTabStrip(replacement);
    // Qt does not carry out deferred deletions in a plain processEvents call, so they are sent
    // here by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_FALSE(shown(replacement));
    settings.setTabBarStyle(TabBarStyle::toolbar);
    EXPECT_TRUE(shown(replacement));
}

// One field serves all tabs, while the text belongs to each tab's search. Switching tabs must
// therefore load the field without the loading counting as typing.
TEST_F(MainWindowToolbarTest, SearchFieldShowsAndStoresTheCurrentTabsQuery)
{
    EXPECT_EQ(field()->placeholderText(), QStringLiteral("Sök"));
    DocumentTab *first = open(QStringLiteral("first.pdf"), {"ab"});
    ASSERT_NE(first, nullptr);
    field()->setFocus();
    QTest::keyClicks(field(), QStringLiteral(" ab "));
    EXPECT_EQ(first->search().query(), QStringLiteral(" ab ")); // stored as typed

    DocumentTab *second = open(QStringLiteral("second.pdf"), {"cd"});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(field()->text(), QString());
    QTest::keyClicks(field(), QStringLiteral("cd"));
    EXPECT_EQ(second->search().query(), QStringLiteral("cd"));
    EXPECT_EQ(first->search().query(), QStringLiteral(" ab "));

    // Both tabs are watched across the switches, because a write-back could hit the tab being left
    // as well as the one being shown.
    QSignalSpy firstQueries(&first->search(), &DocumentSearch::queryChanged);
    QSignalSpy secondQueries(&second->search(), &DocumentSearch::queryChanged);
    state.setActiveTabID(first->id());
    EXPECT_EQ(field()->text(), QStringLiteral(" ab "));
    state.setActiveTabID(second->id());
    EXPECT_EQ(field()->text(), QStringLiteral("cd"));
    EXPECT_EQ(firstQueries.count(), 0); // showing a query never writes it back
    EXPECT_EQ(secondQueries.count(), 0);

    second->search().setQuery(QStringLiteral("written elsewhere"));
    EXPECT_EQ(field()->text(), QStringLiteral("written elsewhere"));
    EXPECT_EQ(secondQueries.count(), 1);
    first->search().setQuery(QStringLiteral("not shown"));
    EXPECT_EQ(field()->text(), QStringLiteral("written elsewhere"));

    // Emptying the field is an edit like any other: it clears the current tab's query and leaves
    // the other tab's alone.
    field()->clear();
    EXPECT_EQ(second->search().query(), QString());
    EXPECT_EQ(first->search().query(), QStringLiteral("not shown"));
}

TEST_F(MainWindowToolbarTest, ReturnStepsToTheNextHitAndWithoutHitsChangesNothing)
{
    DocumentTab *tab = open(QStringLiteral("hits.pdf"), {"ab", "ab ab", "none"});
    ASSERT_NE(tab, nullptr);
    field()->setFocus();
    QTest::keyClicks(field(), QStringLiteral("ab"));
    ASSERT_TRUE(searched(*tab));
    // One hit on the first page, two on the second and none on the third. Return therefore moves
    // the index 0, 1, 2 and back to 0.
    ASSERT_EQ(tab->search().matches().size(), 3);
    EXPECT_EQ(tab->search().currentIndex(), 0);

    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(tab->search().currentIndex(), 1);
    QTest::keyClick(field(), Qt::Key_Return);
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(tab->search().currentIndex(), 0); // wraps around

    // Selects the old text so that typing replaces it; otherwise the query would become "abzzz".
    field()->selectAll();
    QTest::keyClicks(field(), QStringLiteral("zzz"));
    ASSERT_TRUE(searched(*tab));
    ASSERT_TRUE(tab->search().matches().isEmpty());
    // Taken once the search has finished, so any later difference comes from the Return key and
    // not from the search itself.
    const int generation = tab->search().generation();
    QSignalSpy currentChanges(&tab->search(), &DocumentSearch::currentIndexChanged);
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_FALSE(tab->search().currentIndex().has_value());
    EXPECT_EQ(currentChanges.count(), 0);
    EXPECT_EQ(tab->search().generation(), generation);
    EXPECT_EQ(tab->search().query(), QStringLiteral("zzz"));
}

TEST_F(MainWindowToolbarTest, EveryFocusRequestPutsTheCursorInTheField)
{
    // A widget only reports focus while its window is active, so every focus check below rests on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testsupport::kWaitLimitMs));
    elsewhere->setFocus();
    // A request while the welcome screen shows (no toolbar) is dropped, also once a tab opens.
    requestSearchFocus();
    DocumentTab *tab = open(QStringLiteral("a.pdf"), {"a"});
    ASSERT_NE(tab, nullptr);
    // Gives a focus change that was merely postponed the chance to happen, so the checks below
    // would notice it.
    QApplication::processEvents();
    EXPECT_TRUE(elsewhere->hasFocus());
    EXPECT_FALSE(field()->hasFocus());

    tab->search().setQuery(QStringLiteral("avtal"));
    // The second round repeats the request with the query unchanged and the focus moved away
    // again, which shows that the field reacts to each request and not just to the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        elsewhere->setFocus();
        ASSERT_TRUE(elsewhere->hasFocus());
        requestSearchFocus();
        EXPECT_TRUE(testsupport::runUntil([&] { return field()->hasFocus(); }));
        // The field's text comes selected, so typing at once replaces the old query.
        EXPECT_EQ(field()->selectedText(), QStringLiteral("avtal"));
    }
}

TEST(MainWindowToolbarSymbols, EveryItemSymbolHasAnIconInTheDesktopTheme)
{
    // The offscreen platform names no theme and searches no icon folders; do as a desktop does.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths(searchPaths + QStringList{QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    for (const char *name :
         {"sidebar.left", "chevron.left", "chevron.right", "doc.text", "rectangle.grid.2x2"}) {
        SCOPED_TRACE(name);
        // A failure here does not end the test, so the remaining names are still tried and the
        // theme is put back below. Icon theme settings are shared by the whole process and would
        // otherwise follow into later tests.
        EXPECT_FALSE(systemSymbol(QString::fromLatin1(name)).isNull());
    }
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(searchPaths);
}

// Tab goes through every control of the toolbar in the order it stands: the tabs are one stop,
// whose current tab shows the focus and whose arrow keys bring another tab forward.
TEST_F(MainWindowToolbarTest, TabReachesEveryControlInTheOrderItStands)
{
    settings.setTabBarStyle(TabBarStyle::toolbar);
    auto *strip = new DocumentTabBar(state);
    toolbar->setTabStrip(strip);
    for (const QString &name : {QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf")})
        ASSERT_NE(open(name, {"sida"}), nullptr);
    window.resize(1400, 300);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testsupport::kWaitLimitMs));
    // The positions are read next, so pending layout work has to be done first; otherwise the
    // controls could be sorted by places they are about to leave.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();

    // What takes the focus in the row, left to right as the user sees it.
    QList<QWidget *> expected;
    for (QWidget *widget : toolbar->findChildren<QWidget *>())
        if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            expected.append(widget);
    // Controls may sit inside groups, where their own x counts from the group's edge. Mapping to
    // the toolbar gives them a common origin to be compared by.
    std::sort(expected.begin(), expected.end(), [this](QWidget *a, QWidget *b) {
        return a->mapTo(toolbar, QPoint()).x() < b->mapTo(toolbar, QPoint()).x();
    });
    ASSERT_FALSE(expected.isEmpty());
    // The expected row is collected from the widgets themselves, so a control that was hidden or
    // stopped taking the focus would silently drop out of it. Naming the required ones here
    // catches that.
    for (QWidget *control : std::initializer_list<QWidget *>{
             toolbar->sidebarButton(), previous(), next(), pickerButton(ViewMode::scroll),
             pickerButton(ViewMode::grid), strip, strip->plusButton(), field()})
        EXPECT_TRUE(expected.contains(control)) << control->metaObject()->className();
    EXPECT_EQ(expected.count(strip), 1);
    // The strip takes the Tab focus on behalf of its items, so three open tabs cost one press and
    // not three.
    for (DocumentTabItem *item : strip->items())
        EXPECT_EQ(item->focusPolicy() & Qt::TabFocus, 0);

    expected.first()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::runUntil([&] { return expected.first()->hasFocus(); }));
    // Starts at 1 because the first control already has the focus. Each press goes to whichever
    // widget holds it now, so one wrong step shows at the position where it happens.
    for (qsizetype at = 1; at < expected.size(); ++at) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected[at])
            << at << " " << expected[at]->metaObject()->className();
    }

    // On the tabs the arrows move, and the current one shows the focus.
    strip->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::runUntil([&] { return strip->hasFocus(); }));
    const QList<DocumentTab *> tabs = state.tabs();
    // The tab opened last is the current one. From index 2, Left gives 1 and Home gives 0, another
    // Left stays at 0 without wrapping, and End returns to 2.
    EXPECT_EQ(state.activeTab(), tabs[2]);
    EXPECT_TRUE(strip->item(tabs[2]->id())->showsFocus());
    QTest::keyClick(strip, Qt::Key_Left);
    EXPECT_EQ(state.activeTab(), tabs[1]);
    EXPECT_TRUE(strip->item(tabs[1]->id())->showsFocus());
    EXPECT_FALSE(strip->item(tabs[2]->id())->showsFocus());
    QTest::keyClick(strip, Qt::Key_Home);
    EXPECT_EQ(state.activeTab(), tabs[0]);
    QTest::keyClick(strip, Qt::Key_Left);
    EXPECT_EQ(state.activeTab(), tabs[0]);
    QTest::keyClick(strip, Qt::Key_End);
    EXPECT_EQ(state.activeTab(), tabs[2]);
    // The tab stays current when the focus leaves the strip, but it must stop showing the focus.
    field()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::runUntil([&] { return field()->hasFocus(); }));
    EXPECT_FALSE(strip->item(tabs[2]->id())->showsFocus());
}
