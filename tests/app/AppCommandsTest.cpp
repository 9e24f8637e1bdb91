/*
 * Drives the application's menu commands through a MenuFixture, which supplies the application
 * state, the command set, a window and counters for the hooks. A test triggers an action or
 * changes the state, then reads back item texts, enabled flags, shortcuts, tabs or signal counts.
 * Opening a tab makes it the current one, so the tab opened last is the one the commands act on
 * until another id is set. State changes reach the actions by themselves, but the window-in-front
 * flag is a plain variable and needs refresh() afterwards. Saving, searching, update checks and
 * exports finish later, so those tests wait with a time limit before they look at the outcome.
 */
#include "AppCommandsTesting.h"

#include "document/DocumentEdits.h"
#include "document/DocumentSearch.h"
#include "document/DocumentTab.h"
#include "document/PDFViewerViewModel.h"
#include "pagetools/PDFExportCommands.h"
#include "support/DocumentLockHolder.h"
#include "support/WaitLimit.h"

#include <QFileInfo>
#include <QFuture>
#include <QMenu>
#include <QSignalSpy>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUuid>

using menutest::MenuFixture;

namespace {

using Command = AppCommands::Command;

// Flattens a menu into strings so that order, wording and grouping are checked in one comparison.
// A separator becomes a dash, which makes a missing or misplaced one show up as a difference.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList result;
    for (QAction *action : actions)
        result << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return result;
}

// Portable text keeps "Ctrl" and "Shift" readable whatever the language or platform of the run;
// the native form would expect localized modifier names.
QKeySequence keys(const char *text)
{
    return QKeySequence(QString::fromLatin1(text), QKeySequence::PortableText);
}

// Adds nothing to the fixture beyond a suite name of its own. GoogleTest builds a new fixture
// object for each test, so tabs, counters and hooks do not carry over from one test to the next.
class AppCommandsTest : public MenuFixture {};

} // namespace

// Submenus appear in their parent's list by title, as "Ny flik" and "Läsläge" do, and their
// contents are compared on lines of their own.
TEST_F(AppCommandsTest, TheMenusComeInOrderWithTheirItems)
{
    EXPECT_EQ(texts(window.menuBar()->actions()),
              QStringList({"&Arkiv", "&Redigera", "&Visa", "&Fönster", "&Hjälp"}));
    EXPECT_EQ(texts(commands.fileMenu()->actions()),
              QStringList({"Öppna PDF…", "Ny flik", "Stäng", "Spara", "—", "Exportera skyddad kopia…",
                           "Exportera till Word…", "Exportera till Excel…", "—", "Avsluta"}));
    EXPECT_EQ(texts(commands.newTabMenu()->actions()), QStringList({"Öppna PDF…"}));
    EXPECT_EQ(texts(commands.editMenu()->actions()),
              QStringList({"Ångra", "Gör om", "—", "Klipp ut", "Kopiera", "Klistra in", "Markera allt", "—",
                           "Sök…", "Sök nästa", "Sök föregående", "—", "Inställningar…"}));
    EXPECT_EQ(texts(commands.viewMenu()->actions()),
              QStringList({"Zooma in", "Zooma ut", "Anpassa till fönstret", "Läsläge", "—",
                           "Visa eller dölj sidor", "—", "Kontinuerlig", "Sidöversikt"}));
    EXPECT_EQ(texts(commands.readingModeMenu()->actions()), QStringList({"Standard", "Natt", "Sepia"}));
    // With no tab open the menu lacks even its separator, because that is added along with the tab
    // items.
    EXPECT_TRUE(commands.windowMenu()->actions().isEmpty());
    EXPECT_EQ(texts(commands.helpMenu()->actions()), QStringList({"Sök efter uppdateringar…"}));
}

TEST_F(AppCommandsTest, ShortcutsAreTheDocumentedOnes)
{
    // The lists are compared whole, so an extra, missing or reordered shortcut fails. Shifted
    // digits need several entries because keyboards may report the symbol instead of the digit:
    // Shift+2 is @ on a US layout and " on a Swedish one. The first entry is the one Qt shows
    // beside the item.
    const struct {
        Command command;
        QList<QKeySequence> shortcuts;
    } cases[] = {
        {Command::openPDF, {keys("Ctrl+O")}},
        {Command::newTabOpenPDF, {keys("Ctrl+T")}},
        {Command::close, {keys("Ctrl+W")}},
        {Command::save, {keys("Ctrl+S")}},
        {Command::quit, {keys("Ctrl+Q")}},
        {Command::undo, {keys("Ctrl+Z")}},
        {Command::redo, {keys("Ctrl+Shift+Z")}},
        {Command::cut, {keys("Ctrl+X")}},
        {Command::copy, {keys("Ctrl+C")}},
        {Command::paste, {keys("Ctrl+V")}},
        {Command::selectAll, {keys("Ctrl+A")}},
        {Command::find, {keys("Ctrl+F")}},
        {Command::findNext, {keys("Ctrl+G")}},
        {Command::findPrevious, {keys("Ctrl+Shift+G")}},
        {Command::settings, {keys("Ctrl+,")}},
        {Command::zoomIn, {keys("Ctrl+="), keys("Ctrl++")}},
        {Command::zoomOut, {keys("Ctrl+-")}},
        {Command::actualSize, {keys("Ctrl+0")}},
        {Command::readingStandard, {}},
        {Command::toggleSidebar, {keys("Ctrl+Shift+S")}},
        {Command::continuous, {keys("Ctrl+Shift+1"), keys("Ctrl+Shift+!")}},
        {Command::pageOverview, {keys("Ctrl+Shift+2"), keys("Ctrl+Shift+@"), keys("Ctrl+Shift+\"")}},
        {Command::checkForUpdates, {}},
    };
    // The item's text is added to the message because all rows fail on the same source line.
    for (const auto &c : cases)
        EXPECT_EQ(action(c.command)->shortcuts(), c.shortcuts) << action(c.command)->text().toStdString();
}

// Enabled states follow the state at once, without the menu being opened.
TEST_F(AppCommandsTest, EnablingWithAndWithoutACurrentTab)
{
    // A fresh tab is unmodified, has an empty undo history and no search hits, which is why save,
    // undo, redo and the two find steps are off in both columns. Close is on in both: without a
    // tab it acts on the window instead.
    const struct {
        Command command;
        bool withoutTab;
        bool withFreshTab;
    } cases[] = {
        {Command::openPDF, true, true},
        {Command::newTabOpenPDF, true, true},
        {Command::close, true, true},
        {Command::save, false, false},
        {Command::quit, true, true},
        {Command::undo, false, false},
        {Command::redo, false, false},
        // Where the focus is, and nothing has it here.
        {Command::cut, false, false},
        {Command::copy, false, false},
        {Command::paste, false, false},
        {Command::selectAll, false, false},
        {Command::find, false, true},
        {Command::findNext, false, false},
        {Command::findPrevious, false, false},
        {Command::settings, true, true},
        {Command::zoomIn, true, true},
        {Command::zoomOut, true, true},
        {Command::actualSize, true, true},
        {Command::readingStandard, false, true},
        {Command::readingNight, false, true},
        {Command::readingSepia, false, true},
        {Command::toggleSidebar, true, true},
        {Command::continuous, false, true},
        {Command::pageOverview, false, true},
        {Command::checkForUpdates, true, true},
    };
    // Checks the whole table against one of the two columns. The same lines run for several stages
    // of the test, so the stage name goes into the message.
    const auto expectAll = [&](bool withTab, const char *when) {
        for (const auto &c : cases) {
            EXPECT_EQ(action(c.command)->isEnabled(), withTab ? c.withFreshTab : c.withoutTab)
                << when << ": " << action(c.command)->text().toStdString();
        }
        // The submenu's entry in the parent menu has an enabled flag of its own, separate from
        // those of the reading mode items inside it.
        EXPECT_EQ(commands.readingModeMenu()->menuAction()->isEnabled(), withTab) << when;
        // The export items stay off even with a tab, since no action has been set for them in this
        // test.
        for (auto item : {PDFExportCommands::Item::protectedCopy, PDFExportCommands::Item::word,
                          PDFExportCommands::Item::excel})
            EXPECT_FALSE(commands.exportCommands().action(item)->isEnabled()) << when;
    };

    expectAll(false, "no tab");
    DocumentTab *tab = open(QStringLiteral("a.pdf"));
    // An assertion, not an expectation, because the pointer is dereferenced further down.
    ASSERT_NE(tab, nullptr);
    expectAll(true, "fresh tab");
    // An id that names no open tab is no current tab.
    state.setActiveTabID(QUuid::createUuid());
    expectAll(false, "unknown id");
    // The tab was open all along; naming its id again brings the items back without a refresh()
    // call.
    state.setActiveTabID(tab->id());
    expectAll(true, "back");
    state.removeTab(tab->id());
    expectAll(false, "closed");
}

TEST_F(AppCommandsTest, ZoomStopsAtItsLimitsAndFitAsksTheCanvas)
{
    const struct {
        double start;
        Command command;
        double expected;
        bool announced;
    } cases[] = {
        {9.0, Command::zoomIn, 10.0, true},    {10.0, Command::zoomIn, 10.0, false},
        {0.11, Command::zoomOut, 0.1, true},   {0.1, Command::zoomOut, 0.1, false},
        {1.0, Command::zoomIn, 1.25, true},    {1.0, Command::zoomOut, 0.8, true},
    };
    DocumentTab *other = open(QStringLiteral("other.pdf"));
    DocumentTab *tab = open(QStringLiteral("a.pdf"));
    // A scale that none of the rows produces, so that a command reaching the wrong tab would be
    // noticed at the end of the loop.
    other->viewerViewModel().setScaleFactor(3.0);
    for (const auto &c : cases) {
        tab->viewerViewModel().setScaleFactor(c.start);
        // Created after the starting scale is set, so that setting it is not counted as an
        // announcement.
        QSignalSpy changed(&tab->viewerViewModel(), &PDFViewerViewModel::scaleFactorChanged);
        action(c.command)->trigger();
        EXPECT_DOUBLE_EQ(tab->viewerViewModel().scaleFactor(), c.expected) << c.start;
        EXPECT_EQ(changed.count(), c.announced ? 1 : 0) << c.start;
    }
    EXPECT_DOUBLE_EQ(other->viewerViewModel().scaleFactor(), 3.0);

    // Fitting is the canvas's to work out: the current tab's model passes the request on and
    // keeps its scale meanwhile.
    tab->viewerViewModel().setScaleFactor(2.5);
    QSignalSpy asked(&tab->viewerViewModel(), &PDFViewerViewModel::fitToWidthRequested);
    // Watches the tab that is not current, to prove that the fit request goes to one model and not
    // to both.
    QSignalSpy otherAsked(&other->viewerViewModel(), &PDFViewerViewModel::fitToWidthRequested);
    action(Command::actualSize)->trigger();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(otherAsked.count(), 0);
    EXPECT_DOUBLE_EQ(tab->viewerViewModel().scaleFactor(), 2.5);

    // Without a current tab the items stay enabled and change nothing.
    state.setActiveTabID(std::nullopt);
    for (Command command : {Command::zoomIn, Command::zoomOut, Command::actualSize}) {
        EXPECT_TRUE(action(command)->isEnabled());
        action(command)->trigger();
    }
    EXPECT_DOUBLE_EQ(other->viewerViewModel().scaleFactor(), 3.0);
    // The sum is still the one request made before the current tab was taken away, 1 + 0, so the
    // last trigger of actualSize reached neither tab.
    EXPECT_EQ(asked.count() + otherAsked.count(), 1);
}

TEST_F(AppCommandsTest, ReadingModeCheckmarkFollowsTheCurrentTabAndAChoiceStaysWithIt)
{
    // Collects all the checked items, not the first one found, so that two checkmarks at once
    // would fail the comparison.
    const auto checked = [this] {
        QStringList names;
        for (QAction *item : commands.readingModeMenu()->actions()) {
            if (item->isChecked())
                names << item->text();
        }
        return names;
    };
    // With no current tab the mark rests on the standard mode, although the submenu itself is
    // disabled then.
    EXPECT_EQ(checked(), QStringList({"Standard"}));

    DocumentTab *first = open(QStringLiteral("first.pdf"));
    DocumentTab *second = open(QStringLiteral("second.pdf"));
    // Set on the tab directly, not through the menu, so the mark has to follow the tab's own
    // change and not just the user's choice.
    second->setReadingMode(ReadingMode::night);
    EXPECT_EQ(checked(), QStringList({"Natt"}));

    action(Command::readingSepia)->trigger();
    EXPECT_EQ(second->readingMode(), ReadingMode::sepia);
    EXPECT_EQ(first->readingMode(), ReadingMode::standard);
    EXPECT_EQ(checked(), QStringList({"Sepia"}));

    // Switching tabs moves the mark back to the mode this tab kept; the sepia choice above was
    // stored on the other tab.
    state.setActiveTabID(first->id());
    EXPECT_EQ(checked(), QStringList({"Standard"}));
    action(Command::readingNight)->trigger();
    EXPECT_EQ(first->readingMode(), ReadingMode::night);
    EXPECT_EQ(second->readingMode(), ReadingMode::sepia);

    state.setActiveTabID(std::nullopt);
    EXPECT_EQ(checked(), QStringList({"Standard"}));
    EXPECT_FALSE(commands.readingModeMenu()->menuAction()->isEnabled());
}

TEST_F(AppCommandsTest, LayoutItemsSetTheCurrentTabsViewModeAndShowNoState)
{
    DocumentTab *tab = open(QStringLiteral("a.pdf"));
    EXPECT_FALSE(action(Command::continuous)->isCheckable());
    EXPECT_FALSE(action(Command::pageOverview)->isCheckable());
    // Three triggers give two signals: scroll to grid, grid to grid without a change, then grid to
    // scroll.
    QSignalSpy changed(tab, &DocumentTab::viewModeChanged);
    action(Command::pageOverview)->trigger();
    EXPECT_EQ(tab->viewMode(), ViewMode::grid);
    action(Command::pageOverview)->trigger();
    action(Command::continuous)->trigger();
    EXPECT_EQ(tab->viewMode(), ViewMode::scroll);
    EXPECT_EQ(changed.count(), 2);
}

// Sidebar visibility belongs to the application state and not to a tab. One toggle without a tab
// and one with a tab therefore cancel out and restore the starting value.
TEST_F(AppCommandsTest, SidebarItemTogglesAlsoWithoutATab)
{
    const bool before = state.isSidebarVisible();
    action(Command::toggleSidebar)->trigger();
    EXPECT_EQ(state.isSidebarVisible(), !before);
    open(QStringLiteral("a.pdf"));
    action(Command::toggleSidebar)->trigger();
    EXPECT_EQ(state.isSidebarVisible(), before);
}

TEST_F(AppCommandsTest, OpenItemsRequestTheOpenPanelOnlyWhenItIsNotUp)
{
    // The request is a flag, not a counter: the first trigger raises it and the next two find it
    // already up, so one signal is expected in all.
    QSignalSpy presented(&state, &AppState::isFileImporterPresentedChanged);
    action(Command::openPDF)->trigger();
    EXPECT_TRUE(state.isFileImporterPresented());
    action(Command::newTabOpenPDF)->trigger();
    action(Command::openPDF)->trigger();
    EXPECT_EQ(presented.count(), 1);
    // Stands for the panel having gone away. Until the flag is lowered, a new request would make
    // no difference.
    state.setFileImporterPresented(false);
    action(Command::newTabOpenPDF)->trigger();
    EXPECT_TRUE(state.isFileImporterPresented());
}

TEST_F(AppCommandsTest, WindowMenuListsTheFirstNineTabs)
{
    // Twelve tabs, so three lie beyond the nine that have a digit key.
    for (int n = 1; n <= 12; ++n)
        open(QStringLiteral("Fil %1.pdf").arg(n));
    ASSERT_EQ(state.tabs().size(), 12);

    const QList<QAction *> items = commands.windowMenu()->actions();
    // Nine tab items plus the closing separator.
    ASSERT_EQ(items.size(), 10);
    EXPECT_TRUE(items.last()->isSeparator());
    ASSERT_EQ(commands.tabActions().size(), 9);
    for (int at = 0; at < 9; ++at) {
        // The menu and tabActions() must hold the same action objects in the same order, not
        // merely equal texts, because callers use either route to trigger a tab.
        EXPECT_EQ(items[at], commands.tabActions()[at]);
        EXPECT_EQ(items[at]->text(), QStringLiteral("Fil %1.pdf").arg(at + 1));
        // Positions count from zero and the keys from one: item 0 has Ctrl+1 and item 8 has
        // Ctrl+9.
        EXPECT_EQ(items[at]->shortcut(), keys(QByteArray("Ctrl+" + QByteArray::number(at + 1)).constData()));
        // The menu does not mark the current tab.
        EXPECT_FALSE(items[at]->isChecked());
    }

    // A shortcut is matched against the active window, so the window has to be shown and active
    // before the key is pressed.
    showActive();
    press(Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(state.activeTab(), state.tabs()[8]);
    commands.tabActions()[2]->trigger();
    EXPECT_EQ(state.activeTab(), state.tabs()[2]);

    // Closing down to one tab leaves its item and the separator.
    while (state.tabs().size() > 1)
        state.removeTab(state.tabs().last()->id());
    // Tabs were removed from the end, so the first file is the one left, and it keeps Ctrl+1.
    EXPECT_EQ(texts(commands.windowMenu()->actions()), QStringList({"Fil 1.pdf", "—"}));
    EXPECT_EQ(commands.tabActions().first()->shortcut(), keys("Ctrl+1"));
    state.removeTab(state.tabs().first()->id());
    // The separator goes together with the last tab item.
    EXPECT_TRUE(commands.windowMenu()->actions().isEmpty());
}

TEST_F(AppCommandsTest, WindowMenuShowsTitlesVerbatimAndFollowsRenames)
{
    DocumentTab *first = open(QStringLiteral("Avtal & bilaga.pdf"));
    DocumentTab *second = open(QStringLiteral("same.pdf"));
    // Both tabs now carry the same title, so the trigger below shows that an item finds its tab by
    // identity and not by its text.
    second->setTitle(first->title());
    ASSERT_EQ(commands.tabActions().size(), 2);
    // Doubled so the ampersand shows instead of marking a mnemonic.
    EXPECT_EQ(commands.tabActions()[0]->text(), QStringLiteral("Avtal && bilaga.pdf"));
    EXPECT_EQ(commands.tabActions()[1]->text(), QStringLiteral("Avtal && bilaga.pdf"));
    // The second tab is current here, having been opened last; the trigger must really switch.
    commands.tabActions()[0]->trigger();
    EXPECT_EQ(state.activeTab(), first);

    // A rename has to reach the existing item's text without any tab being opened or closed.
    second->setTitle(QStringLiteral("Namnlös"));
    EXPECT_EQ(commands.tabActions()[1]->text(), QStringLiteral("Namnlös"));
}

TEST_F(AppCommandsTest, CloseItemTitleAndAction)
{
    // Looks the action up and triggers it, so each call below acts on whatever the state is at
    // that moment.
    const auto close = [this] { action(Command::close)->trigger(); };
    EXPECT_EQ(action(Command::close)->text(), QStringLiteral("Stäng"));
    close(); // no tab: the window in front closes
    EXPECT_EQ(closeKeyWindowCalls, 1);

    DocumentTab *first = open(QStringLiteral("first.pdf"));
    DocumentTab *second = open(QStringLiteral("second.pdf"));
    EXPECT_EQ(action(Command::close)->text(), QStringLiteral("Stäng flik"));

    // Another window in front: the item closes that window, not the tab.
    isDocumentWindow = false;
    // The flag is a plain variable read through a hook and sends no signal. Without this call the
    // item would keep the title worked out earlier.
    commands.refresh();
    EXPECT_EQ(action(Command::close)->text(), QStringLiteral("Stäng"));
    close();
    EXPECT_EQ(closeKeyWindowCalls, 2);
    EXPECT_EQ(state.tabs().size(), 2);
    isDocumentWindow = true;
    commands.refresh();

    // A modified tab waits for the answer.
    second->setModified(true);
    // The second tab is current and modified, so closing records it as pending and leaves both
    // tabs open.
    close();
    EXPECT_EQ(state.tabPendingClose(), second);
    EXPECT_EQ(state.tabs().size(), 2);
    // Withdraws the question without closing the tab, so that the next step starts with nothing
    // pending.
    state.setTabPendingClose(nullptr);

    // An unmodified one goes, and the last remaining tab becomes current.
    state.setActiveTabID(first->id());
    close();
    ASSERT_EQ(state.tabs().size(), 1);
    EXPECT_EQ(state.activeTab(), second);
    // Unchanged since the other window was closed: closing a tab does not also call the window
    // hook.
    EXPECT_EQ(closeKeyWindowCalls, 2);

    // Without this the close would stop at the question again instead of removing the tab.
    second->setModified(false);
    close();
    EXPECT_TRUE(state.tabs().isEmpty());
    EXPECT_EQ(action(Command::close)->text(), QStringLiteral("Stäng"));
}

TEST_F(AppCommandsTest, SaveIsEnabledOnlyForAModifiedTabThatIsNotSaving)
{
    DocumentTab *tab = open(QStringLiteral("a.pdf"));
    EXPECT_FALSE(action(Command::save)->isEnabled()) << "not modified";
    tab->setModified(true);
    EXPECT_TRUE(action(Command::save)->isEnabled()) << "modified";

    action(Command::save)->trigger();
    // The save is still running when trigger() returns, so the item has to go off at once, while
    // the tab is still marked as modified.
    EXPECT_TRUE(tab->isSaving());
    EXPECT_FALSE(action(Command::save)->isEnabled()) << "saving";
    // Waits with the event loop running, which lets the end of the save be delivered to this
    // thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->isSaving(); }, testsupport::kWaitLimitMs));
    EXPECT_FALSE(tab->isSaving());
    EXPECT_FALSE(tab->isModified());
    EXPECT_FALSE(action(Command::save)->isEnabled()) << "saved";
}

TEST_F(AppCommandsTest, FindStepsThroughTheCurrentTabsHitsWithWrapAround)
{
    DocumentTab *tab = open(QStringLiteral("a.pdf"), {"Avtal ett", "Avtal två", "Avtal tre"});
    tab->search().setQuery(QStringLiteral("Avtal"));
    // Both conditions are needed: a query may be waiting to start without a search running yet,
    // and looking at the hits then would be too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->search().isPending() && !tab->search().isSearching(); },
                                testsupport::kWaitLimitMs));
    // One hit on each of the three pages. The steps below then go from 0 to 1, back to 0, round to
    // 2, and forward again to 0.
    ASSERT_EQ(tab->search().matches().size(), 3);
    EXPECT_TRUE(action(Command::findNext)->isEnabled());
    EXPECT_TRUE(action(Command::findPrevious)->isEnabled());
    EXPECT_EQ(tab->search().currentIndex(), 0);

    action(Command::findNext)->trigger();
    EXPECT_EQ(tab->search().currentIndex(), 1);
    action(Command::findPrevious)->trigger();
    action(Command::findPrevious)->trigger();
    EXPECT_EQ(tab->search().currentIndex(), 2);
    action(Command::findNext)->trigger();
    EXPECT_EQ(tab->search().currentIndex(), 0);

    // Dropping the query takes the hits away, and the two step items go off with them.
    tab->search().setQuery(QString());
    EXPECT_FALSE(action(Command::findNext)->isEnabled());
    EXPECT_FALSE(action(Command::findPrevious)->isEnabled());

    // Unlike the open panel's flag, a focus request counts each time, so asking twice in a row
    // gives two signals.
    QSignalSpy focus(&state, &AppState::searchFocusRequestChanged);
    action(Command::find)->trigger();
    action(Command::find)->trigger();
    EXPECT_EQ(focus.count(), 2);
}

namespace {

// An undo step whose effect is a number: the value tells how many of its steps are currently
// applied. QUndoStack::push() calls redo() at once, so pushing alone raises the value by one. The
// stack owns the command and deletes it without calling undo().
class CountingCommand : public QUndoCommand {
public:
    explicit CountingCommand(int &value) : m_value(value) {}
    void redo() override { ++m_value; }
    void undo() override { --m_value; }

private:
    // A reference to the test's own local variable, so no step may be undone or redone after the
    // test body has ended.
    int &m_value;
};

} // namespace

TEST_F(AppCommandsTest, UndoAndRedoWorkOnTheCurrentTabsHistoryOnly)
{
    int firstEdits = 0;
    int secondEdits = 0;
    DocumentTab *first = open(QStringLiteral("first.pdf"));
    DocumentTab *second = open(QStringLiteral("second.pdf"));
    // Goes to the tab that is not current, so firstEdits is 1 while the menu's undo item stays
    // off.
    first->undoStack().push(new CountingCommand(firstEdits));
    EXPECT_FALSE(action(Command::undo)->isEnabled()) << "the other tab's history";

    second->undoStack().push(new CountingCommand(secondEdits));
    EXPECT_TRUE(action(Command::undo)->isEnabled());
    EXPECT_FALSE(action(Command::redo)->isEnabled());
    action(Command::undo)->trigger();
    EXPECT_EQ(secondEdits, 0);
    EXPECT_EQ(firstEdits, 1);
    EXPECT_FALSE(action(Command::undo)->isEnabled());
    EXPECT_TRUE(action(Command::redo)->isEnabled());

    // Changing tab swaps the history behind both items: this one has an applied step and nothing
    // to redo, the reverse of the tab just left.
    state.setActiveTabID(first->id());
    EXPECT_TRUE(action(Command::undo)->isEnabled());
    EXPECT_FALSE(action(Command::redo)->isEnabled());
    action(Command::undo)->trigger();
    EXPECT_EQ(firstEdits, 0);
    action(Command::redo)->trigger();
    EXPECT_EQ(firstEdits, 1);
    EXPECT_EQ(secondEdits, 0);
    // The second tab's undone step is still waiting to be redone; the redo above took the first
    // tab's step instead.
    EXPECT_EQ(second->undoStack().index(), 0);
}

TEST_F(AppCommandsTest, UpdateItemFollowsWhetherACheckCanStart)
{
    EXPECT_TRUE(action(Command::checkForUpdates)->isEnabled());
    // The platform object reports the change by itself, and the item must follow without a
    // refresh.
    platformUpdater->reportCanCheck(false);
    EXPECT_FALSE(action(Command::checkForUpdates)->isEnabled());
    platformUpdater->reportCanCheck(true);
    EXPECT_TRUE(action(Command::checkForUpdates)->isEnabled());

    // A running check disables the item until it ends (nothing listens on that port).
    QSignalSpy finished(platformUpdater.get(), &platform::Updater::checkFinished);
    action(Command::checkForUpdates)->trigger();
    EXPECT_FALSE(action(Command::checkForUpdates)->isEnabled());
    ASSERT_TRUE(testsupport::waitForSignals(finished));
    EXPECT_TRUE(action(Command::checkForUpdates)->isEnabled());
}

TEST_F(AppCommandsTest, QuitAndSettingsGoToTheirHooks)
{
    action(Command::quit)->trigger();
    action(Command::settings)->trigger();
    action(Command::settings)->trigger();
    EXPECT_EQ(quitCalls, 1);
    EXPECT_EQ(openSettingsCalls, 2);

    // A second command set on the same state and updater but with empty hooks. Quit and settings
    // then have nothing to call, and triggering them must simply return.
    AppCommands bare(state, updater, {});
    bare.action(Command::quit)->trigger();
    bare.action(Command::settings)->trigger();
    open(QStringLiteral("a.pdf"));
    // With no hook to ask, the document window counts as the one in front, so an open tab gives
    // the tab title.
    EXPECT_EQ(bare.action(Command::close)->text(), QStringLiteral("Stäng flik"));
    state.removeTab(state.activeTab()->id());
    bare.action(Command::close)->trigger(); // no window hook: nothing happens
}

TEST_F(AppCommandsTest, ExportItemsNeedADocumentAndAnAction)
{
    PDFExportCommands &exports = commands.exportCommands();
    std::optional<platform::PdfDocument> exported;
    // Keeps what the action was handed, so the test can tell which document the item passed on.
    exports.setAction(PDFExportCommands::Item::word,
                      [&exported](const platform::PdfDocument &document) { exported = document; });
    EXPECT_FALSE(exports.action(PDFExportCommands::Item::word)->isEnabled()) << "no tab";

    DocumentTab *tab = open(QStringLiteral("a.pdf"));
    EXPECT_TRUE(exports.action(PDFExportCommands::Item::word)->isEnabled());
    EXPECT_FALSE(exports.action(PDFExportCommands::Item::excel)->isEnabled()) << "no action";
    EXPECT_FALSE(exports.action(PDFExportCommands::Item::protectedCopy)->isEnabled()) << "no action";
    exports.action(PDFExportCommands::Item::word)->trigger();
    ASSERT_TRUE(exported.has_value());
    // Compares identity, not content: the handle passed on must refer to the very document the tab
    // has open.
    EXPECT_TRUE(exported->isSameDocument(tab->document()));

    state.removeTab(tab->id());
    // Closing the tab must also let go of the document, not just turn the item off.
    EXPECT_FALSE(exports.document().has_value());
    EXPECT_FALSE(exports.action(PDFExportCommands::Item::word)->isEnabled());
}

// Steps change the document, which a write holds: undo and redo are off while the tab writes it
// (another thread holds the document, so the write waits), and come back when the write ends.
TEST_F(AppCommandsTest, UndoAndRedoAreOffWhileTheTabWritesItsDocument)
{
    int edits = 0;
    DocumentTab *tab = open(QStringLiteral("a.pdf"));
    tab->undoStack().push(new CountingCommand(edits));
    tab->undoStack().push(new CountingCommand(edits));
    // Two steps pushed and one undone leaves edits at 1 and the index at 1, with one step
    // available in each direction. Both items are therefore on before the write, and it is the
    // write that turns them off.
    tab->undoStack().undo();
    ASSERT_TRUE(action(Command::undo)->isEnabled());
    ASSERT_TRUE(action(Command::redo)->isEnabled());

    // Must be taken before the write starts; otherwise the write could be over before the items
    // are looked at.
    auto holder = std::make_unique<testsupport::DocumentLockHolder>(tab->document());
    QFuture<bool> written = tab->writeInBackground(tab->document(), dir.filePath(QStringLiteral("a.pdf")));
    EXPECT_FALSE(action(Command::undo)->isEnabled());
    EXPECT_FALSE(action(Command::redo)->isEnabled());
    // Triggering a disabled action does nothing, so the value and the index stay at 1.
    action(Command::undo)->trigger();
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(tab->undoStack().index(), 1);
    // Confirms that the document was held throughout the checks above, so they saw the write still
    // waiting and not already done.
    EXPECT_TRUE(holder->stillHeld());

    // Created after the write has begun, so the signal it receives is the one for the end.
    // Releasing the holder on the next line is what lets the write go on.
    QSignalSpy ended(tab, &DocumentTab::writingDocumentChanged);
    holder.reset();
    ASSERT_TRUE(testsupport::waitForSignals(ended));
    EXPECT_TRUE(written.result());
    EXPECT_TRUE(action(Command::undo)->isEnabled());
    EXPECT_TRUE(action(Command::redo)->isEnabled());
    action(Command::undo)->trigger();
    EXPECT_EQ(edits, 0);
}

// An export takes the tab's bytes on the tab's writer, after its writes: meanwhile the tab counts
// as writing (its edits are refused, so nothing on the GUI thread waits for the document, which
// another thread holds here), and once they are taken the export is written.
TEST_F(AppCommandsTest, AnExportTakesTheTabsBytesOnTheTabsWriter)
{
    PDFExportCommands &exports = commands.exportCommands();
    // Puts the real export flows behind the items; the hooks below replace the parts that would
    // ask or tell the user something.
    exports.useExportFlows();
    PDFExportCommands::Hooks hooks;
    const QString target = dir.filePath(QStringLiteral("export.docx"));
    // Answers with a fixed path in place of a file dialog, so the flow can run through unattended.
    hooks.chooseDestination = [target](const QString &, const QString &, const QString &,
                                       const QString &) -> std::optional<QString> { return target; };
    QStringList failures;
    // Collects messages instead of showing them. The co_return makes the lambda a coroutine, as
    // the hook's return type requires.
    hooks.showFailure = [&failures](QString message, QString) -> QCoro::Task<> {
        failures << message;
        co_return;
    };
    exports.setHooks(hooks);
    DocumentTab *tab = open(QStringLiteral("a.pdf"));
    ASSERT_FALSE(tab->isWritingDocument());

    auto holder = std::make_unique<testsupport::DocumentLockHolder>(tab->document());
    // In place before the trigger, which also allows the check below that the flow has not ended
    // while the document is held.
    QSignalSpy finished(&exports, &PDFExportCommands::flowFinished);
    exports.action(PDFExportCommands::Item::word)->trigger();
    // True as soon as trigger() returns: the tab is marked as writing before the bytes have been
    // taken.
    EXPECT_TRUE(tab->isWritingDocument());
    EXPECT_TRUE(tab->edits().refusesWhileWritten());
    EXPECT_EQ(tab->editLockReason(), QStringLiteral("Dokumentet sparas …"));
    EXPECT_TRUE(holder->stillHeld());
    EXPECT_EQ(finished.count(), 0);

    QSignalSpy ended(tab, &DocumentTab::writingDocumentChanged);
    holder.reset();
    ASSERT_TRUE(testsupport::waitForSignals(ended));
    EXPECT_FALSE(tab->isWritingDocument());
    // A separate wait, because the tab is released once its bytes are taken, while the export file
    // is written after that.
    ASSERT_TRUE(testsupport::waitForSignals(finished));
    // The collected messages are printed on failure, which tells why the export stopped.
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(target).size() > 0);
}
