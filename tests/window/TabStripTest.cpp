/*
 * Checks the two looks of the tab strip, DocumentTabBar and TabBarRowView, against one AppState,
 * along with the plain functions behind widths, titles and cover ink. Control goes both ways:
 * opening, closing or activating a tab in the state must change the cells, and a click on a cell
 * or button must change the state. The fixture opens three real one-page files, and its helpers
 * show a view, send mouse events and let deletions finish. Removed cells go away through deferred
 * deletion, so settle() has to run before children are counted. Covers arrive later through a
 * signal, so those tests attach a spy before they show the item.
 */
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "support/CroppedHalves.h"
#include "support/MinimalPdf.h"
#include "support/WaitLimit.h"
#include "window/DocumentTabBar.h"
#include "window/DocumentTabItem.h"
#include "window/TabBarRowView.h"
#include "window/TabCloseButton.h"
#include "window/TabCover.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QFile>
#include <QMenu>
#include <QSet>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An item gets 680 / count, held between 130 and 220: 3 tabs would give 226.7 and get 220, 5 get
// 136, 6 would give 113.3 and get 130. The row adds one point between items and 8 in all for
// padding: 4 × 170 + 3 + 8 = 691. With no tabs only the padding is left.
TEST(TabStripWidth, SharesOutSixHundredEightyWithinLimits)
{
    struct Row {
        qsizetype count;
        double width;
        int rowWidth;
    };
    const Row rows[] = {
        {0, 220, 8},   {1, 220, 228}, {2, 220, 449}, {3, 220, 670},   {4, 170, 691},
        {5, 136, 692}, {6, 130, 793}, {7, 130, 924}, {20, 130, 2627},
    };
    for (const Row &row : rows) {
        EXPECT_DOUBLE_EQ(DocumentTabBar::tabWidth(row.count), row.width) << row.count;
        EXPECT_EQ(DocumentTabBar::rowWidth(row.count), row.rowWidth) << row.count;
    }
}

// Only a dot inside the last path component, and not at its start, begins an extension: ".dold"
// and "mapp.d/fil" stay whole. What follows the dot is not examined, so "Avtal 1.2" loses its ".2"
// and "slut." its bare dot.
TEST(TabStripTitle, DropsOnlyTheLastExtension)
{
    const std::pair<QString, QString> rows[] = {
        {"Avtal.pdf", "Avtal"},
        {"a.b.pdf", "a.b"},
        {"Avtal 1.2", "Avtal 1"},
        {"Avtal", "Avtal"},
        {"Namnlös", "Namnlös"},
        {"Offert.PDF", "Offert"},
        {"slut.", "slut"},
        {".dold", ".dold"},
        {"mapp.d/fil", "mapp.d/fil"},
        {"mapp/fil.pdf", "mapp/fil"},
        {"", ""},
    };
    for (const auto &[title, shown] : rows)
        EXPECT_EQ(DocumentTabItem::displayTitle(title), shown) << title.toStdString();
}

// Unlike the title shown on the item, the help text keeps the extension.
TEST(TabStripTitle, HelpTextNotesUnsavedChanges)
{
    EXPECT_EQ(DocumentTabItem::helpText("Avtal.pdf", false), "Avtal.pdf");
    EXPECT_EQ(DocumentTabItem::helpText("Avtal.pdf", true), "Avtal.pdf, ändringar inte sparade");
}

// Starts each test with three open tabs, the last of them current. Views are locals of the test
// bodies, so they are gone before the state they were built on.
class TabStrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (int i = 0; i < 3; ++i)
            openNew();
        ASSERT_EQ(state.tabs().size(), 3);
    }

    // Opens one more one-page file; it becomes the current tab.
    DocumentTab *openNew()
    {
        // The counter goes up with each file and never back, so a file opened after others were
        // closed still gets a new name.
        const QString path = dir.filePath(QStringLiteral("Dokument %1.pdf").arg(++opened));
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a pointer does not allow.
        EXPECT_TRUE(testsupport::writeMinimalPdf(path));
        state.open(QUrl::fromLocalFile(path));
        // Relies on open() adding the tab at the end of the list before it returns.
        return state.tabs().last();
    }

    // Looks the tab up by its place now. After a removal the same index means another tab, so
    // tests keep a pointer or an id when they mean a certain one.
    DocumentTab *tab(int index) const { return state.tabs().at(index); }

    // The cover the last tab's item shows once rendered; null when none came.
    QImage coverOfLastTab()
    {
        // An item of its own, outside any strip, so the cover does not depend on which tabs a bar
        // has in view.
        DocumentTabItem item(state, *state.tabs().last(), 220);
        // Attached before show(), so the signal cannot come before anyone listens.
        QSignalSpy rendered(&item, &DocumentTabItem::coverRendered);
        item.show();
        EXPECT_TRUE(testsupport::waitForSignals(rendered));
        return item.coverImage();
    }

    // Gives the view the requested width and its own preferred height, then waits until the window
    // is on screen, since later checks ask what is visible.
    template <class View> std::unique_ptr<View> shown(int width)
    {
        auto view = std::make_unique<View>(state);
        view->resize(width, view->sizeHint().height());
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get(), testsupport::kWaitLimitMs));
        return view;
    }

    // Handles pending events after the click, so what it queued has happened when the caller
    // checks.
    static void clickAt(QWidget *widget, QPoint pos)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
        QCoreApplication::processEvents();
    }
    static void click(QWidget *widget) { clickAt(widget, widget->rect().center()); }

    // Sends the enter event straight to the widget, so hovering does not depend on where the real
    // pointer is.
    static void hover(QWidget *widget)
    {
        QEnterEvent enter(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                          widget->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(widget, &enter);
    }

    // The pointer leaves every cell (clicks elsewhere may have left one hovered).
    template <class Cell> static void unhover(const QList<Cell *> &cells)
    {
        for (Cell *cell : cells) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(cell, &leave);
        }
    }

    // Lets removed cells go away.
    static void settle()
    {
        // processEvents() does not carry out deferred deletions, so they are sent explicitly.
        // Pointers to removed cells must not be used after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QList<QUuid> tabIDs() const
    {
        QList<QUuid> ids;
        for (const DocumentTab *t : state.tabs())
            ids.append(t->id());
        return ids;
    }

    // Declared before the state, so the directory with the files is removed only after the tabs
    // opened from it are gone.
    QTemporaryDir dir;
    AppState state;
    int opened = 0;
};

// Gives the items' tab ids in item order; compared with tabIDs(), one check covers number,
// identity and order.
QList<QUuid> idsOf(const QList<DocumentTabItem *> &items)
{
    QList<QUuid> ids;
    for (const DocumentTabItem *item : items)
        ids.append(item->tabID());
    return ids;
}

TEST_F(TabStrip, BarItemsFollowTheTabsAndKeepTheirIdentity)
{
    auto bar = shown<DocumentTabBar>(720);
    EXPECT_EQ(idsOf(bar->items()), tabIDs());
    // Kept to show that opening and closing other tabs leaves this widget in place instead of
    // building the strip again.
    DocumentTabItem *first = bar->items().first();
    for (DocumentTabItem *item : bar->items())
        EXPECT_EQ(item->width(), 220);

    // Four tabs would take 691 points plus 32 for the plus button, 3 more than the bar has. At 169
    // wide with one point between, the items start at 4, 174, 344 and 514.
    openNew();
    EXPECT_EQ(idsOf(bar->items()), tabIDs());
    EXPECT_EQ(bar->items().first(), first);
    // Four items of 170 and the plus button need 723 points: in 720 they give up one each.
    for (DocumentTabItem *item : bar->items())
        EXPECT_EQ(item->width(), 169);
    // Items stand in strip order, one point apart after the row's padding.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bar->items().at(i)->x(), 4 + i * 170);

    // Takes out the second tab, so the items after it have to move up while the first stays the
    // same widget.
    state.removeTab(tab(1)->id());
    settle();
    EXPECT_EQ(idsOf(bar->items()), tabIDs());
    EXPECT_EQ(bar->items().first(), first);
    // Counts the bar's real children and not its list, so an item dropped from the list but never
    // deleted would show.
    EXPECT_EQ(bar->findChildren<DocumentTabItem *>().size(), 3);

    // The tooltip follows title and modified state as they change, and loses its addition again
    // when the flag is cleared.
    tab(0)->setTitle(QStringLiteral("Avtal.pdf"));
    EXPECT_EQ(first->toolTip(), "Avtal.pdf");
    tab(0)->setModified(true);
    EXPECT_EQ(first->toolTip(), "Avtal.pdf, ändringar inte sparade");
    tab(0)->setModified(false);
    EXPECT_EQ(first->toolTip(), "Avtal.pdf");
}

TEST_F(TabStrip, RowCellsFollowTheTabsWithoutTooltips)
{
    auto row = shown<TabBarRowView>(900);
    EXPECT_EQ(row->height(), 38);
    ASSERT_EQ(row->cells().size(), 3);
    TabCell *first = row->cells().first();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(row->cells().at(i), row->cell(tab(i)->id()));

    openNew();
    // Lets the layout place the new cell before positions and widths are read.
    QCoreApplication::processEvents();
    ASSERT_EQ(row->cells().size(), 4);
    EXPECT_EQ(row->cells().first(), first);
    // The cells share the row and stand in strip order before the "plus" button.
    for (int i = 1; i < 4; ++i) {
        EXPECT_GT(row->cells().at(i)->x(), row->cells().at(i - 1)->x());
        // One point of difference is allowed, because a width that does not divide evenly cannot
        // give all cells the same whole number.
        EXPECT_NEAR(row->cells().at(i)->width(), first->width(), 1);
    }
    EXPECT_GT(row->plusButton()->x(), row->cells().last()->x());
    EXPECT_GT(first->width(), 150);

    tab(0)->setTitle(QStringLiteral("Avtal.pdf"));
    EXPECT_TRUE(first->toolTip().isEmpty());

    state.removeTab(tab(0)->id());
    settle();
    EXPECT_EQ(row->cells().size(), 3);
    EXPECT_EQ(row->findChildren<TabCloseButton *>().size(), 3);
    // tab(0) is now the tab that used to be second, so the lookup by id has to give the cell that
    // has moved to the front.
    EXPECT_EQ(row->cell(tab(0)->id()), row->cells().first());
}

TEST_F(TabStrip, ClickOnACellSelectsItsTab)
{
    auto bar = shown<DocumentTabBar>(720);
    auto row = shown<TabBarRowView>(900);
    // The tab opened last is current, so a click on the first one is a real change.
    ASSERT_EQ(state.activeTabID(), tab(2)->id());

    click(bar->items().at(0));
    EXPECT_EQ(state.activeTabID(), tab(0)->id());
    EXPECT_TRUE(bar->items().at(0)->isActive());

    // The click goes to the row, but the bar is checked as well: both views must follow the state,
    // whichever of them was clicked.
    clickAt(row->cells().at(1), QPoint(30, 15));
    EXPECT_EQ(state.activeTabID(), tab(1)->id());
    EXPECT_FALSE(bar->items().at(0)->isActive());
    EXPECT_TRUE(bar->items().at(1)->isActive());
    EXPECT_TRUE(row->cells().at(1)->isActive());
    EXPECT_FALSE(row->cells().at(2)->isActive());
}

TEST_F(TabStrip, HiddenCloseButtonLetsTheClickSelect)
{
    auto bar = shown<DocumentTabBar>(720);
    DocumentTabItem *item = bar->items().at(0);
    TabCloseButton *close = item->closeButton();
    // The first tab is neither current nor hovered, so its button is hidden.
    ASSERT_FALSE(close->isShown());
    // Clicks the item at the spot where the hidden button lies. The tab must be selected and not
    // closed.
    clickAt(item, close->geometry().center());
    EXPECT_EQ(state.tabs().size(), 3);
    EXPECT_EQ(state.activeTabID(), tab(0)->id());
}

TEST_F(TabStrip, CloseButtonRemovesAnUnmodifiedTabAndParksAModifiedOne)
{
    auto bar = shown<DocumentTabBar>(720);
    auto row = shown<TabBarRowView>(900);

    // The current tab's close button shows without hovering.
    // Closing deletes the tab: only its id is read afterwards.
    const QUuid closedID = tab(2)->id();
    TabCloseButton *close = bar->item(closedID)->closeButton();
    ASSERT_TRUE(close->isShown());
    click(close);
    settle();
    EXPECT_EQ(state.tabs().size(), 2);
    EXPECT_EQ(bar->items().size(), 2);
    EXPECT_EQ(row->cells().size(), 2);
    EXPECT_EQ(bar->item(closedID), nullptr);
    // Closing the current last tab makes the one before it current.
    EXPECT_EQ(state.activeTabID(), tab(1)->id());

    // A hovered cell shows its close button; a modified tab waits for the question.
    DocumentTab *modified = tab(0);
    modified->setModified(true);
    TabCell *cell = row->cell(modified->id());
    TabCloseButton *rowClose = cell->closeButton();
    // The button also shows while its cell is hovered, so any earlier hover is cleared before the
    // test asks for it to be hidden.
    unhover(row->cells());
    ASSERT_FALSE(rowClose->isShown());
    hover(cell);
    ASSERT_TRUE(rowClose->isShown());
    click(rowClose);
    settle();
    // The modified tab is only recorded as waiting to be closed. It stays in the state, and both
    // strips keep its cell.
    EXPECT_EQ(state.tabPendingClose(), modified);
    EXPECT_EQ(state.tabs().size(), 2);
    EXPECT_EQ(row->cell(modified->id()), cell);
    EXPECT_NE(bar->item(modified->id()), nullptr);
}

TEST_F(TabStrip, UnknownActiveTabLeavesEveryCellInactive)
{
    auto bar = shown<DocumentTabBar>(720);
    auto row = shown<TabBarRowView>(900);
    // A fresh id that belongs to no open tab, so no cell may count as current.
    state.setActiveTabID(QUuid::createUuid());
    unhover(row->cells());
    for (DocumentTabItem *item : bar->items())
        unhover(QList<DocumentTabItem *>{item});
    for (DocumentTabItem *item : bar->items()) {
        EXPECT_FALSE(item->isActive());
        EXPECT_FALSE(item->closeButton()->isShown());
    }
    for (TabCell *cell : row->cells()) {
        EXPECT_FALSE(cell->isActive());
        EXPECT_FALSE(cell->closeButton()->isShown());
    }

    // With no current tab, hovering is the only reason left for a close button to show, and only
    // on the hovered item.
    hover(bar->items().at(1));
    EXPECT_TRUE(bar->items().at(1)->closeButton()->isShown());
    EXPECT_FALSE(bar->items().at(0)->closeButton()->isShown());
}

TEST_F(TabStrip, PlusButtonAsksForTheOpenPanelInBothLooks)
{
    auto bar = shown<DocumentTabBar>(720);
    auto row = shown<TabBarRowView>(900);
    EXPECT_EQ(bar->plusButton()->toolTip(), "Öppna PDF…");
    EXPECT_EQ(row->plusButton()->toolTip(), "Öppna PDF…");

    click(bar->plusButton());
    EXPECT_TRUE(state.isFileImporterPresented());
    // Cleared between the clicks; otherwise the second check would pass on what the first button
    // did.
    state.setFileImporterPresented(false);
    click(row->plusButton());
    EXPECT_TRUE(state.isFileImporterPresented());
}

TEST_F(TabStrip, BarScrollsOnlyWhenTheRowDoesNotFitAndKeepsPlusVisible)
{
    auto bar = shown<DocumentTabBar>(720);
    EXPECT_LE(bar->width(), 720);
    EXPECT_FALSE(bar->isScrolling());
    for (QAbstractButton *button : {bar->scrollBackButton(), bar->scrollForwardButton(), bar->tabMenuButton()})
        EXPECT_FALSE(button->isVisible());
    for (DocumentTabItem *item : bar->items())
        EXPECT_TRUE(bar->showsWhole(item));

    // Six items at their least width take 793 points and the plus button 32, which is more than
    // 720, so the row has to scroll.
    for (int i = 0; i < 3; ++i)
        openNew();
    bar->resize(720, bar->height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isScrolling());
    // The strip says that more tabs exist: the buttons that reach them show.
    for (QAbstractButton *button : {bar->scrollBackButton(), bar->scrollForwardButton(), bar->tabMenuButton()})
        EXPECT_TRUE(button->isVisible());
    const QRect plus = bar->plusButton()->geometry();
    EXPECT_TRUE(bar->plusButton()->isVisible());
    EXPECT_TRUE(bar->rect().contains(plus));
    for (QAbstractButton *button : {bar->scrollBackButton(), bar->scrollForwardButton(), bar->tabMenuButton()})
        EXPECT_FALSE(button->geometry().intersects(plus));

    // Closing tabs until the row fits again hides the buttons.
    while (state.tabs().size() > 4)
        state.removeTab(tab(0)->id());
    settle();
    EXPECT_FALSE(bar->isScrolling());
    EXPECT_FALSE(bar->tabMenuButton()->isVisible());
}

// The widths of the tab count's rule hold where they fit; a row a little too wide takes narrower
// items, down to 130 points, before it scrolls.
TEST_F(TabStrip, ARowALittleTooWideNarrowsItsItemsBeforeItScrolls)
{
    // Each item gets the rule's width or, if that is less, an even share of what the plus button
    // (32), the padding (8) and the gaps leave. Five in 720 get (720 - 40 - 4) / 5 = 135. One in
    // 170 gets exactly 130 and still fits. Six in 720 would get 112, so they stay at 130 and the
    // row scrolls.
    const struct {
        int tabs;
        int width;
        int itemWidth;
        bool scrolling;
    } rows[] = {
        {3, 720, 220, false}, {4, 720, 169, false}, {5, 720, 135, false}, {6, 720, 130, true},
        {3, 600, 186, false}, {4, 600, 139, false}, {5, 600, 130, true},  {1, 170, 130, false},
    };
    auto bar = shown<DocumentTabBar>(720);
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.tabs << " tabs in " << row.width);
        // The table goes up and down in tab count, and the same bar serves every row, so each one
        // also tests the change from the row before.
        while (state.tabs().size() < row.tabs)
            openNew();
        while (state.tabs().size() > row.tabs)
            state.removeTab(tab(0)->id());
        settle();
        bar->resize(row.width, bar->height());
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->itemWidth(), row.itemWidth);
        EXPECT_EQ(bar->isScrolling(), row.scrolling);
        for (DocumentTabItem *item : bar->items())
            EXPECT_EQ(item->width(), row.itemWidth);
        EXPECT_TRUE(bar->rect().contains(bar->plusButton()->geometry()));
        if (!row.scrolling) {
            for (DocumentTabItem *item : bar->items())
                EXPECT_TRUE(bar->showsWhole(item));
        }
    }
}

// Items in view are whole: the strip shows as many as fit, never a part of one, at least one
// however narrow it is made.
TEST_F(TabStrip, ScrollingBarShowsOnlyWholeItemsAndAtLeastOne)
{
    for (int i = 0; i < 9; ++i)
        openNew();
    auto bar = shown<DocumentTabBar>(720);
    // The last width is the least the bar asks for, the hardest case for keeping one whole item in
    // view.
    for (const int width : {720, 600, 455, 330, bar->minimumSizeHint().width()}) {
        SCOPED_TRACE(width);
        bar->resize(width, bar->height());
        QCoreApplication::processEvents();
        ASSERT_TRUE(bar->isScrolling());
        EXPECT_GE(bar->shownCount(), 1);
        int whole = 0;
        for (DocumentTabItem *item : bar->items()) {
            const bool inView = bar->showsWhole(item);
            whole += inView ? 1 : 0;
            // What shows of an item is all of it or nothing.
            EXPECT_EQ(item->isVisible(), inView);
            if (inView) {
                // The visible region leaves out what a parent clips or another widget covers, so
                // equality means that the whole item can be seen.
                EXPECT_EQ(item->visibleRegion(), QRegion(item->rect()));
            }
        }
        EXPECT_EQ(whole, bar->shownCount());
        EXPECT_TRUE(bar->rect().contains(bar->plusButton()->geometry()));
    }
    // At its least width the bar must still hold one item of 130 points and all four buttons side
    // by side.
    EXPECT_GE(bar->minimumSizeHint().width(), 130 + bar->plusButton()->width() +
                                                  bar->scrollBackButton()->width() +
                                                  bar->scrollForwardButton()->width() + bar->tabMenuButton()->width());
}

// From the sixth tab on the row no longer fits: it scrolls so that the current tab stands whole
// in view, title and close button included, whichever tab that is.
TEST_F(TabStrip, ScrollingRowKeepsTheCurrentTabWholeInView)
{
    auto bar = shown<DocumentTabBar>(720);
    for (int i = 0; i < 5; ++i)
        openNew();
    ASSERT_EQ(state.tabs().size(), 8);
    bar->resize(720, bar->height());
    QCoreApplication::processEvents();
    ASSERT_TRUE(bar->isScrolling());

    // Handles pending events first, so the strip has scrolled, and looks the item up afresh each
    // time.
    const auto wholeInView = [&](int index) {
        QCoreApplication::processEvents();
        DocumentTabItem *item = bar->item(tab(index)->id());
        return bar->showsWhole(item) && item->closeButton()->isVisible();
    };
    EXPECT_TRUE(wholeInView(7)) << "the tab just opened";
    // Jumps in both directions, to the first tab and to ones in the middle, so the row has to
    // scroll back as well as forward.
    for (const int index : {0, 4, 6, 1}) {
        SCOPED_TRACE(index);
        state.setActiveTabID(tab(index)->id());
        EXPECT_TRUE(wholeInView(index));
    }
    EXPECT_TRUE(bar->plusButton()->isVisible());

    // Opening one more brings the new tab into view.
    openNew();
    EXPECT_TRUE(wholeInView(8));
}

// The scroll buttons step one tab at a time and stop at the ends; the wheel does the same.
TEST_F(TabStrip, ScrollButtonsAndWheelStepOneTabAndStopAtTheEnds)
{
    for (int i = 0; i < 7; ++i)
        openNew();
    auto bar = shown<DocumentTabBar>(500);
    ASSERT_TRUE(bar->isScrolling());
    const int shown = bar->shownCount();
    // Making the first tab current scrolls the strip to its start, a known position to step from.
    state.setActiveTabID(tab(0)->id());
    ASSERT_EQ(bar->firstShownIndex(), 0);
    EXPECT_FALSE(bar->scrollBackButton()->isEnabled());
    EXPECT_TRUE(bar->scrollForwardButton()->isEnabled());

    QSet<QUuid> seen;
    // The limit of 20 is more than ten tabs can need and ends the loop if the button never turns
    // off.
    for (int step = 0; step < 20 && bar->scrollForwardButton()->isEnabled(); ++step) {
        for (DocumentTabItem *item : bar->items())
            if (bar->showsWhole(item))
                seen.insert(item->tabID());
        const int first = bar->firstShownIndex();
        click(bar->scrollForwardButton());
        EXPECT_EQ(bar->firstShownIndex(), first + 1);
    }
    // The loop collects before each click, so the items in view after the last click are added
    // here.
    for (DocumentTabItem *item : bar->items())
        if (bar->showsWhole(item))
            seen.insert(item->tabID());
    EXPECT_EQ(seen.size(), state.tabs().size());
    // The strip stops when the last tab is in view: with ten tabs and three shown, the first one
    // in view would be index 7.
    EXPECT_EQ(bar->firstShownIndex(), int(state.tabs().size()) - shown);
    EXPECT_FALSE(bar->scrollForwardButton()->isEnabled());
    EXPECT_TRUE(bar->scrollBackButton()->isEnabled());
    // Scrolling leaves the current tab as it is.
    EXPECT_EQ(state.activeTabID(), tab(0)->id());

    // Leaves the pixel delta empty and gives only the angle delta, in which 120 is one notch of an
    // ordinary wheel. A positive value scrolls back.
    const auto wheel = [&](QPoint delta) {
        QWheelEvent event(QPointF(20, 10), bar->mapToGlobal(QPointF(20, 10)), QPoint(), delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(bar.get(), &event);
    };
    const int last = bar->firstShownIndex();
    wheel(QPoint(0, 120));
    EXPECT_EQ(bar->firstShownIndex(), last - 1);
    // Small touchpad steps add up to one tab.
    wheel(QPoint(0, 60));
    EXPECT_EQ(bar->firstShownIndex(), last - 1);
    // The first 60 moved nothing but was kept; together with this one it makes 120, one step.
    wheel(QPoint(0, 60));
    EXPECT_EQ(bar->firstShownIndex(), last - 2);
    wheel(QPoint(0, -120));
    EXPECT_EQ(bar->firstShownIndex(), last - 1);
    // Far more notches than there are tabs, so the index has to stop at 0.
    for (int i = 0; i < 20; ++i)
        wheel(QPoint(0, 120));
    EXPECT_EQ(bar->firstShownIndex(), 0);
}

// The menu lists every open tab, with the current one checked; choosing one makes it current and
// brings it whole into view.
TEST_F(TabStrip, TabMenuListsEveryTabAndBringsTheChosenOneIntoView)
{
    for (int i = 0; i < 7; ++i)
        openNew();
    // An ampersand in an action's text marks a shortcut letter, so a title that contains one must
    // be doubled to show as written.
    tab(3)->setTitle(QStringLiteral("Avtal & bilagor.pdf"));
    auto bar = shown<DocumentTabBar>(500);
    ASSERT_TRUE(bar->isScrolling());
    for (const int index : {0, 9, 3}) {
        SCOPED_TRACE(index);
        click(bar->tabMenuButton());
        ASSERT_TRUE(testsupport::runUntil([&] { return bar->tabMenu()->isVisible(); }));
        const QList<QAction *> entries = bar->tabMenu()->actions();
        ASSERT_EQ(entries.size(), state.tabs().size());
        for (int i = 0; i < entries.size(); ++i) {
            // Turns the doubled ampersand back before comparing. text() returns a copy, so the
            // menu entry itself is not changed.
            EXPECT_EQ(entries[i]->text().replace(QStringLiteral("&&"), QStringLiteral("&")), tab(i)->title());
            // On the first pass the tab opened last is checked; on later passes it must be the one
            // chosen just before.
            EXPECT_EQ(entries[i]->isChecked(), tab(i)->id() == state.activeTabID());
        }
        entries[index]->trigger();
        // trigger() runs the action without closing the menu, as a click by the user would, so the
        // test closes it before the next pass.
        bar->tabMenu()->close();
        ASSERT_TRUE(testsupport::runUntil([&] { return !bar->tabMenu()->isVisible(); }));
        EXPECT_EQ(state.activeTabID(), tab(index)->id());
        EXPECT_TRUE(bar->showsWhole(bar->item(tab(index)->id())));
    }
}

// A page of text comes out of a 36 × 44 render nearly as white as the paper; the cover deepens the
// ink so the page's layout shows, and leaves white paper and dark pictures as they are.
TEST(TabCoverInk, DeepensFaintInkOnly)
{
    // Makes an image one pixel high with one grey value per column, so an index in the list is
    // also the x of the pixel.
    const auto filled = [](std::initializer_list<int> greys) {
        QImage image(int(greys.size()), 1, QImage::Format_RGB888);
        int x = 0;
        for (const int grey : greys)
            image.setPixel(x++, 0, qRgb(grey, grey, grey));
        return image;
    };
    // In the faint case the darkest grey, 215, goes to 64 and the others are stretched in
    // proportion from white: 235 lies halfway and lands at about 160. An almost white 252 is not
    // stretched, and an image that already has a dark 20 keeps all its values.
    const struct {
        const char *name;
        QImage image;
        QList<int> expected;
    } cases[] = {
        {"faint text", filled({255, 215, 235}), {255, 64, 160}},
        {"empty page", filled({255, 255, 252}), {255, 255, 252}},
        {"dark picture", filled({255, 20, 200}), {255, 20, 200}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage result = withDeepenedInk(c.image);
        for (int x = 0; x < c.expected.size(); ++x)
            EXPECT_NEAR(qGray(result.pixel(x, 0)), c.expected[x], 1) << x;
    }
    EXPECT_TRUE(withDeepenedInk(QImage()).isNull());
}

// Text documents made by other programs get covers on which their text shows.
TEST_F(TabStrip, CoversOfTextDocumentsShowTheirInk)
{
    for (const char *name : {"multicolumn.pdf", "pdflatex-4-pages.pdf", "google-doc-document.pdf"}) {
        SCOPED_TRACE(name);
        state.open(QUrl::fromLocalFile(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/") +
                                       QString::fromLatin1(name)));
        const QImage cover = coverOfLastTab();
        ASSERT_FALSE(cover.isNull());
        // Starts at white and keeps the lowest grey found, so a blank cover would end at 255 and
        // fail.
        int darkest = 255;
        for (int y = 0; y < cover.height(); ++y)
            for (int x = 0; x < cover.width(); ++x)
                darkest = std::min(darkest, qGray(cover.pixel(x, y)));
        EXPECT_LE(darkest, 100);
        EXPECT_EQ(qGray(cover.pixel(0, 0)), 255) << "the paper's corner stays white";
    }
}

TEST_F(TabStrip, CoverArrivesForAOnePageDocument)
{
    DocumentTabItem item(state, *tab(0), 220);
    QSignalSpy rendered(&item, &DocumentTabItem::coverRendered);
    item.show();
    ASSERT_TRUE(testsupport::waitForSignals(rendered));
    // A US Letter page fitted into 36 × 44.
    EXPECT_EQ(item.coverImage().height(), 44);
    // Letter paper is 8.5 by 11 inches, so at 44 high the width is 44 × 8.5 / 11 = 34.
    EXPECT_NEAR(item.coverImage().width(), 34, 1);

    // Rendered once: showing the item again renders nothing new.
    item.hide();
    item.show();
    // wait() returns false when no further signal comes within 300 ms, so passing takes that long.
    EXPECT_FALSE(rendered.wait(300));
}

// A first page cut out of a larger sheet by its crop box shows its own part, in its own shape.
TEST_F(TabStrip, ACroppedFirstPagesCoverShowsItsCropBox)
{
    QFile file(dir.filePath(QStringLiteral("halves.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testsupport::croppedHalvesPdf());
    // Closing writes out what is still buffered, so open() reads the complete file.
    file.close();
    state.open(QUrl::fromLocalFile(file.fileName()));
    const QImage cover = coverOfLastTab();
    ASSERT_FALSE(cover.isNull());
    const testsupport::CroppedHalf first = testsupport::croppedHalves().front();
    // The cover takes the shape of the 300 × 842 crop box. At 44 high that is about 16 wide, or
    // 0.36; the tolerance covers rounding to whole pixels.
    EXPECT_NEAR(double(cover.width()) / cover.height(), 300.0 / 842, 0.05);
    // Nearly the whole cover must have the first half's colour, with some room for blended pixels
    // at the edges, and next to nothing of the other half may show.
    EXPECT_GT(testsupport::shareOf(cover, first.colour), 0.9);
    EXPECT_LT(testsupport::shareOf(cover, testsupport::otherHalf(first.colour)), 0.01);
}

TEST_F(TabStrip, DocumentWithoutPagesKeepsTheSymbol)
{
    // Stands outside the state's own tabs and is declared before the item, so it outlives the item
    // that refers to it.
    DocumentTab empty(platform::PdfDocument::create(), std::nullopt);
    DocumentTabItem item(state, empty, 220);
    QSignalSpy rendered(&item, &DocumentTabItem::coverRendered);
    item.show();
    // The signal comes even when there is no page to draw, so a wait for it ends here too and the
    // null image is a final answer.
    ASSERT_TRUE(testsupport::waitForSignals(rendered));
    EXPECT_TRUE(item.coverImage().isNull());
    EXPECT_EQ(item.toolTip(), "Namnlös");
}

} // namespace
