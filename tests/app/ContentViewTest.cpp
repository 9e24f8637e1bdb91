/*
 * Drives a real ContentView in an active window against an AppState and a SettingsStore, and
 * checks that what it shows follows them. Most tests open small PDF files as tabs, change the
 * state, the settings or the current tab, and read back which columns, rows and canvases are shown
 * and which tab they are bound to. Others go the opposite way, with splitter drags, key presses,
 * drops and clicks that must end up in the state. Opening and merging read files in the
 * background, so those tests wait for the state to settle, and some hold the reads back to see
 * what shows meanwhile.
 */
#include "support/TabTestPdfs.h"

#include "app/ContentView.h"
#include "app/DocumentSplitView.h"
#include "app/OpeningIndicator.h"
#include "app/TabBoundSlot.h"
#include "app/ToolShortcutKeys.h"
#include "canvas/DrawablePDFView.h"
#include "canvas/PDFKitView.h"
#include "document/AppState.h"
#include "document/DocumentSource.h"
#include "pagetools/ContentEditorView.h"
#include "pagetools/PageOrganizerView.h"
#include "settings/SettingsStore.h"
#include "signing/DocumentInspector.h"
#include "support/HeldPdfReads.h"
#include "support/WaitLimit.h"
#include "welcome/WelcomeHeader.h"
#include "welcome/WelcomeView.h"
#include "window/PageSidebar.h"
#include "window/ToolBarButton.h"
#include "window/ToolOptionsRow.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QShortcut>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ContentViewTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no test goes on without a
    // directory for its files.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QUrl pdf(const QString &name, bool signedFile = false)
    {
        return tabtest::writeFile(dir.filePath(name), tabtest::textPdf({"Sida"}, signedFile));
    }

    // The tab is there and current as soon as open returns, so nothing has to be waited for. The
    // pointer is owned by the state and is valid only until the tab is closed or removed.
    DocumentTab *openTab(const QString &name, bool signedFile = false)
    {
        state.open(pdf(name, signedFile));
        return state.activeTab();
    }

    // The content shown in an active window, as the document window holds it.
    ContentView &shownView()
    {
        view = std::make_unique<ContentView>(state, settings);
        // Takes the place of the file dialog: it counts its calls and hands back whatever the test
        // has put in chosen. An empty list is the same as a cancelled panel.
        view->setFileChooser([this](QWidget *) {
            ++chooserCalls;
            return chosen;
        });
        // Wide enough for the column widths the tests expect: beside a sidebar of 220 and an
        // inspector of 280, about 600 is left for the pages.
        view->resize(1100, 700);
        view->show();
        // Shortcuts and focus need a window that is both shown and active, so both are waited for.
        // EXPECT is used because ASSERT can't return from a function that has a result.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get(), testsupport::kWaitLimitMs));
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get(), testsupport::kWaitLimitMs));
        return *view;
    }

    DocumentSplitView &split() const { return *view->splitView(); }
    // Index 0 is the sidebar and index 2 the inspector. A column that is hidden or collapsed has
    // the width 0.
    QList<int> columnWidths() const { return split().splitter()->sizes(); }

    // Drags the splitter handle before column `index` so that it lands at x in the splitter.
    void dragHandle(int index, int x) const
    {
        QSplitter *splitter = split().splitter();
        // QSplitter numbers a handle after the widget to its right or below it, and handle 0 is
        // not shown. So 1 moves the sidebar's edge and 2 the inspector's.
        QSplitterHandle *handle = splitter->handle(index);
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        const auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
            // Worked out anew for each event, because the handle itself moves during the drag and
            // its local coordinates move with it.
            const QPoint global = handle->mapToGlobal(local);
            QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
        // The handle keeps the distance between its edge and the point where it was pressed, so
        // that distance is added to the target. With the handle at 220, a grip of 2 and x = 250,
        // the local target is 250 - 220 + 2 = 32, and the edge lands at 250.
        const QPoint target = handle->mapFrom(splitter, QPoint(x, grip.y())) + QPoint(grip.x(), 0);
        send(QEvent::MouseMove, target, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, target, Qt::NoButton);
    }

    // Asks whether the widget would be visible within the view, so the answer depends on the
    // widget and its parents up to the view and not on the window itself. Null counts as not
    // shown.
    bool shown(const QWidget *widget) const { return widget && widget->isVisibleTo(view.get()); }

    // Whether the canvas follows the tab: a bound canvas records its edits on the tab's undo stack.
    static bool showsTab(const QWidget *widget, const DocumentTab *tab)
    {
        const auto *canvas = qobject_cast<const PDFKitView *>(widget);
        return canvas && canvas->inputs().undoManager == &tab->undoStack();
    }

    template <typename View> static DocumentTab *tabOf(const TabBoundSlot *slot)
    {
        // The cast gives null both for an empty slot and for a view of another type, so comparing
        // the result with a tab checks the type and the binding together.
        const auto *bound = qobject_cast<const View *>(slot->view());
        return bound ? bound->tab() : nullptr;
    }

    // The order of the members matters. The settings path is taken from dir, so dir must come
    // first, and destruction runs backwards: the view goes before the state and the settings it
    // was made with, and the directory goes last.
    QTemporaryDir dir;
    // Kept in the test's own directory, so each test starts without stored settings and leaves the
    // user's alone.
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    AppState state;
    QList<QUrl> chosen;
    int chooserCalls = 0;
    std::unique_ptr<ContentView> view;
};

} // namespace

TEST_F(ContentViewTest, TheWelcomeScreenShowsWhileNoTabIsCurrent)
{
    ContentView &content = shownView();
    EXPECT_TRUE(content.isShowingWelcome());
    EXPECT_EQ(content.currentCanvas(), nullptr);

    DocumentTab *tab = openTab(QStringLiteral("a.pdf"));
    EXPECT_FALSE(content.isShowingWelcome());
    EXPECT_TRUE(shown(content.splitView()));

    // An id that belongs to no tab must count as no current tab, just like the empty id below,
    // although a tab is open in both cases.
    state.setActiveTabID(QUuid::createUuid());
    EXPECT_TRUE(content.isShowingWelcome());
    EXPECT_EQ(content.currentCanvas(), nullptr);
    state.setActiveTabID(std::nullopt);
    EXPECT_TRUE(content.isShowingWelcome());
    // The tab was open all along, so making it current is enough to bring its content back.
    state.setActiveTabID(tab->id());
    EXPECT_FALSE(content.isShowingWelcome());

    state.removeTab(tab->id());
    EXPECT_TRUE(content.isShowingWelcome());
}

TEST_F(ContentViewTest, TheWelcomeScreenOpensMergesAndRaisesTheOpenPanel)
{
    ContentView &content = shownView();
    const QUrl a = pdf(QStringLiteral("a.pdf"));
    const QUrl b = pdf(QStringLiteral("b.pdf"));

    // One dropped file is opened and two are merged. Both happen in the background, so handleDrop
    // only tells that the drop was taken.
    EXPECT_TRUE(content.welcomeView()->handleDrop({a}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.pendingOpens().isEmpty(); }, testsupport::kWaitLimitMs));
    ASSERT_EQ(state.tabs().size(), 1);
    EXPECT_EQ(state.tabs()[0]->url(), a);

    // Brings the welcome screen back while a.pdf stays open, so the merged tab becomes the second
    // one.
    state.setActiveTabID(std::nullopt);
    QSignalSpy merged(&state, &AppState::mergeFinished);
    EXPECT_TRUE(content.welcomeView()->handleDrop({a, b}));
    ASSERT_TRUE(testsupport::waitForSignals(merged));
    ASSERT_EQ(state.tabs().size(), 2);
    EXPECT_EQ(state.tabs()[1]->title(), QStringLiteral("Sammanfogad PDF"));
    // One page from each of the two files.
    EXPECT_EQ(state.tabs()[1]->document().pageCount(), 2);

    state.setActiveTabID(std::nullopt);
    content.welcomeView()->header()->expandedButton()->click();
    // The flag is still set after the click because the chooser comes up later, from the event
    // loop. With chosen empty it opens nothing, and the flag is reset.
    EXPECT_TRUE(state.isFileImporterPresented());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.isFileImporterPresented(); }, testsupport::kWaitLimitMs));
    EXPECT_EQ(chooserCalls, 1);
}

TEST_F(ContentViewTest, TheSplitViewShowsTheCurrentTabInItsColumns)
{
    ContentView &content = shownView();
    DocumentTab *tab = openTab(QStringLiteral("a.pdf"));

    EXPECT_EQ(tabOf<PageSidebar>(split().sidebarColumn()), tab);
    EXPECT_EQ(tabOf<DocumentInspector>(split().inspectorColumn()), tab);
    EXPECT_EQ(tabOf<ToolOptionsRow>(split().toolOptionsRow()), tab);
    EXPECT_EQ(tabOf<ContentEditorView>(split().editorColumn()), tab);
    EXPECT_TRUE(showsTab(split().documentView(), tab));
    // The document area holds the very canvas that the content view names as current, not a second
    // one for the same tab.
    EXPECT_EQ(split().documentView(), content.currentCanvas());

    EXPECT_EQ(split().sidebarColumn()->minimumWidth(), 150);
    EXPECT_EQ(split().sidebarColumn()->maximumWidth(), 320);
    EXPECT_EQ(split().inspectorColumn()->minimumWidth(), 240);
    EXPECT_EQ(split().inspectorColumn()->maximumWidth(), 360);
    EXPECT_EQ(columnWidths()[0], 220);
    // The inspector starts collapsed. Its minimum width of 240 holds only while it is open, so 0
    // is allowed here.
    EXPECT_EQ(columnWidths()[2], 0);
}

TEST_F(ContentViewTest, TheSidebarFollowsItsFlagAndWritesItWhenDraggedAway)
{
    // Set before the view exists, so the view has to read the flag when it is built and not only
    // follow later changes.
    state.setSidebarVisible(true);
    shownView();
    openTab(QStringLiteral("a.pdf"));
    ASSERT_EQ(columnWidths()[0], 220);

    state.setSidebarVisible(false);
    EXPECT_EQ(columnWidths()[0], 0);
    state.setSidebarVisible(true);
    EXPECT_EQ(columnWidths()[0], 220);

    // Dragged to the left edge, far below the minimum width of 150, the column collapses, and the
    // flag must follow or the state would claim a sidebar that isn't there.
    dragHandle(1, 0);
    EXPECT_EQ(columnWidths()[0], 0);
    EXPECT_FALSE(state.isSidebarVisible());
    // The way back works too: 250 lies between the limits of 150 and 320, so the column opens and
    // sets the flag again.
    dragHandle(1, 250);
    EXPECT_GT(columnWidths()[0], 0);
    EXPECT_TRUE(state.isSidebarVisible());
}

TEST_F(ContentViewTest, TheToolOptionsRowShowsInContinuousPagesWithMarkupOrFields)
{
    struct Case {
        ActiveTool tool;
        bool markup;
        ViewMode mode;
        bool rowShown;
    };
    // The row shows when the mode is scroll and either markup is on or the tool is fields. Select
    // without markup fails in both modes, and grid hides the row whatever the tool.
    const Case cases[] = {
        {ActiveTool::select, true, ViewMode::scroll, true},
        {ActiveTool::select, true, ViewMode::grid, false},
        {ActiveTool::select, false, ViewMode::scroll, false},
        {ActiveTool::select, false, ViewMode::grid, false},
        {ActiveTool::fields, false, ViewMode::scroll, true},
        {ActiveTool::fields, false, ViewMode::grid, false},
        {ActiveTool::highlight, true, ViewMode::scroll, true},
        {ActiveTool::highlight, true, ViewMode::grid, false},
    };
    shownView();
    DocumentTab *tab = openTab(QStringLiteral("a.pdf"));
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.tool).toStdString() + (c.markup ? " markup " : " ") +
                     rawValue(c.mode).toStdString());
        tab->setViewMode(c.mode);
        state.setActiveTool(c.tool);
        state.setMarkupActive(c.markup);
        // The state has rules of its own that tie tools and markup together. This makes sure that
        // the tool is still the one in the table after markup was written, so that the right
        // combination is tested.
        ASSERT_EQ(state.activeTool(), c.tool);
        EXPECT_EQ(shown(split().toolOptionsRow()), c.rowShown);
    }

    // Back from the overview with markup on, the row comes in.
    tab->setViewMode(ViewMode::grid);
    // Markup is written while the overview shows, which must not bring the row in. The change of
    // mode alone does that below.
    state.setMarkupActive(true);
    EXPECT_FALSE(shown(split().toolOptionsRow()));
    tab->setViewMode(ViewMode::scroll);
    EXPECT_TRUE(shown(split().toolOptionsRow()));
}

// The row's buttons are a fixed list, whatever tools the settings show; a click goes through the
// window state's rules, and the fields tool gives the row's place to the field tool row.
TEST_F(ContentViewTest, TheToolOptionsRowChoosesToolsThroughTheRules)
{
    // Highlight is left out of the visible tools on purpose; the row must have its button all the
    // same.
    settings.setVisibleTools({ActiveTool::select, ActiveTool::fields});
    shownView();
    openTab(QStringLiteral("a.pdf"));
    state.setActiveTool(ActiveTool::fields);
    auto *row = qobject_cast<ToolOptionsRow *>(split().toolOptionsRow()->view());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->button(ActiveTool::markup), nullptr);
    EXPECT_EQ(row->button(ActiveTool::fields), nullptr);
    ASSERT_NE(row->button(ActiveTool::highlight), nullptr);
    EXPECT_EQ(row->button(ActiveTool::highlight)->toolTip(), displayTitle(ActiveTool::highlight));
    // While the fields tool is active, the row's own buttons are hidden and the field tool row is
    // shown, although the slot as a whole counts as shown.
    EXPECT_FALSE(row->button(ActiveTool::highlight)->isVisible());
    EXPECT_TRUE(shown(split().fieldToolRow()));

    state.setActiveTool(ActiveTool::select);
    state.setMarkupActive(true);
    // The click must arrive in the state, and the selection must then come back to the buttons:
    // highlight is marked and select no longer is.
    row->button(ActiveTool::highlight)->click();
    EXPECT_EQ(state.activeTool(), ActiveTool::highlight);
    EXPECT_TRUE(state.isMarkupActive());
    EXPECT_TRUE(row->button(ActiveTool::highlight)->isSelected());
    EXPECT_FALSE(row->button(ActiveTool::select)->isSelected());

    // The settings change while the row is up. Its buttons and the selection must come through
    // that unchanged.
    settings.setVisibleTools({ActiveTool::select, ActiveTool::markup});
    ASSERT_NE(row->button(ActiveTool::highlight), nullptr);
    EXPECT_EQ(row->button(ActiveTool::markup), nullptr);
    EXPECT_TRUE(row->button(ActiveTool::highlight)->isSelected());
}

TEST_F(ContentViewTest, TheEditorColumnFollowsTheToolInBothViewModes)
{
    // The stored value stands until the tool changes.
    state.setContentEditorVisible(true);
    shownView();
    DocumentTab *tab = openTab(QStringLiteral("a.pdf"));
    EXPECT_TRUE(state.isContentEditorVisible());
    EXPECT_TRUE(shown(split().editorColumn()));
    EXPECT_EQ(split().editorColumn()->width(), 300);

    // The first change of tool takes over from the stored value: highlight has no use for the
    // editor, so both the flag and the column go.
    state.setActiveTool(ActiveTool::highlight);
    EXPECT_FALSE(state.isContentEditorVisible());
    EXPECT_FALSE(shown(split().editorColumn()));

    tab->setViewMode(ViewMode::grid);
    // The tool is chosen while the overview shows. The editor column must come in beside it and
    // leave the overview in place, which the cast below checks.
    state.setActiveTool(ActiveTool::editText);
    EXPECT_TRUE(state.isContentEditorVisible());
    EXPECT_TRUE(shown(split().editorColumn()));
    EXPECT_NE(qobject_cast<PageOrganizerView *>(split().documentView()), nullptr);

    state.setActiveTool(ActiveTool::select);
    EXPECT_FALSE(state.isContentEditorVisible());
    EXPECT_FALSE(shown(split().editorColumn()));
}

TEST_F(ContentViewTest, EachTabKeepsItsOwnInspector)
{
    shownView();
    DocumentTab *a = openTab(QStringLiteral("a.pdf"));
    DocumentTab *b = openTab(QStringLiteral("b.pdf"));
    // The second tab is current, so its inspector opens at once, while the first tab's flag stays
    // off.
    b->setInspectorVisible(true);
    EXPECT_EQ(columnWidths()[2], 280);
    EXPECT_EQ(tabOf<DocumentInspector>(split().inspectorColumn()), b);

    state.setActiveTabID(a->id());
    // The width follows the tab that comes forward: 0 for a, whose inspector is still closed,
    // although b had 280 a moment ago.
    EXPECT_EQ(columnWidths()[2], 0);
    a->setInspectorVisible(true);
    EXPECT_EQ(columnWidths()[2], 280);
    EXPECT_EQ(tabOf<DocumentInspector>(split().inspectorColumn()), a);

    // Dragged shut, only the current tab's inspector closes.
    dragHandle(2, split().splitter()->width());
    // Dragged to the splitter's right edge, the inspector has no room left and collapses.
    EXPECT_EQ(columnWidths()[2], 0);
    EXPECT_FALSE(a->isInspectorVisible());
    EXPECT_TRUE(b->isInspectorVisible());
    state.setActiveTabID(b->id());
    // The width of 0 from the drag must not carry over: the other tab gets its inspector back at
    // the full 280.
    EXPECT_EQ(columnWidths()[2], 280);
}

TEST_F(ContentViewTest, TheInspectorReadsTheCurrentSignedTabsFileAtEverySwitch)
{
    shownView();
    DocumentTab *first = openTab(QStringLiteral("first.pdf"), true);
    DocumentTab *second = openTab(QStringLiteral("second.pdf"), true);
    DocumentTab *plain = openTab(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(first->isSigned() && second->isSigned() && !plain->isSigned());
    // The files differ, so the bytes tell which file was read.
    const QByteArray firstBytes = tabtest::readFile(dir.filePath(QStringLiteral("first.pdf")));
    // Both signed files were written with the same content, so a line is added to the second. A
    // line starting with a percent sign is a comment in PDF. The tab was open before the change,
    // so these bytes can come only from a later read of the file.
    QFile secondFile(dir.filePath(QStringLiteral("second.pdf")));
    ASSERT_TRUE(secondFile.open(QIODevice::Append));
    secondFile.write("% the second\n");
    secondFile.close();
    const QByteArray secondBytes = tabtest::readFile(dir.filePath(QStringLiteral("second.pdf")));

    // Brings the tab forward with its inspector open and gives back the bytes the inspector holds.
    // Problems come back as text in place of the bytes, so the failed comparison tells what went
    // wrong.
    const auto loadedBytes = [this](DocumentTab *tab) -> QByteArray {
        state.setActiveTabID(tab->id());
        tab->setInspectorVisible(true);
        auto *inspector = qobject_cast<DocumentInspector *>(split().inspectorColumn()->view());
        if (!inspector || inspector->tab() != tab)
            return "no inspector for the tab";
        // Only a signed tab is waited for. An unsigned one has no data to load, and waiting for
        // the signal would just run into the time limit; it gives an empty array.
        if (tab->isSigned() && !inspector->fileData()) {
            QSignalSpy loaded(inspector, &DocumentInspector::fileDataLoaded);
            if (!testsupport::waitForSignals(loaded))
                return "not loaded";
        }
        return inspector->fileData() ? inspector->fileData()->bytes() : QByteArray();
    };
    EXPECT_EQ(loadedBytes(first), firstBytes);
    EXPECT_EQ(loadedBytes(second), secondBytes);
    // The first file is asked for again after the second, so data left over from the tab just
    // shown would be noticed.
    EXPECT_EQ(loadedBytes(first), firstBytes);
    // From a signed tab to an unsigned one: nothing of the previous tab's file.
    EXPECT_EQ(loadedBytes(plain), QByteArray());
}

TEST_F(ContentViewTest, TheTabRowShowsOnlyWithTheRowStyle)
{
    settings.setTabBarStyle(TabBarStyle::toolbar);
    ContentView &content = shownView();
    openTab(QStringLiteral("a.pdf"));
    // Markup brings the tool options row in, so there is a shown row to compare the position with
    // further down.
    state.setMarkupActive(true);
    auto *row = new QLabel(QStringLiteral("flikar"));
    content.setTabRow(row);
    EXPECT_EQ(split().tabRow(), row);
    EXPECT_FALSE(shown(row));

    settings.setTabBarStyle(TabBarStyle::bar);
    EXPECT_TRUE(shown(row));
    // Lets the layout place the row that has just come in; before that its position means nothing.
    QCoreApplication::processEvents();
    EXPECT_LT(row->mapTo(view.get(), QPoint()).y(),
              split().toolOptionsRow()->mapTo(view.get(), QPoint()).y());

    settings.setTabBarStyle(TabBarStyle::toolbar);
    EXPECT_FALSE(shown(row));

    // The content view owns the row it is given. Setting another one deletes the old row at once,
    // so a caller must not use its pointer after that.
    QPointer<QLabel> replaced(row);
    content.setTabRow(new QLabel);
    EXPECT_TRUE(replaced.isNull());
}

// The next and the previous tab from the keyboard, as in every tabbed program, also while the page
// view has the keys: past the last tab comes the first, and back.
TEST_F(ContentViewTest, TabKeysBringTheNextAndPreviousTabForwardAndWrap)
{
    shownView();
    QList<QUuid> tabs;
    for (const QString &name : {QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf")})
        tabs << openTab(name)->id();
    state.setActiveTabID(tabs[0]);
    // The steps build on each other: to is the index of the tab that must be current after the
    // key, counted from where the step before ended. Going forward from 0 gives 1, 2 and then 0
    // again; going back from 0 gives 2.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // A keyboard sends Shift+Tab as Backtab; both forms go back.
    const QList<Step> steps{
        {Qt::Key_Tab, ctrl, 1},      {Qt::Key_Tab, ctrl, 2},          {Qt::Key_Tab, ctrl, 0},
        {Qt::Key_Tab, ctrlShift, 2}, {Qt::Key_Backtab, ctrlShift, 1}, {Qt::Key_Backtab, ctrlShift, 0},
        {Qt::Key_PageDown, ctrl, 1}, {Qt::Key_PageDown, ctrl, 2},     {Qt::Key_PageDown, ctrl, 0},
        {Qt::Key_PageUp, ctrl, 2},   {Qt::Key_PageUp, ctrl, 1}};
    for (const Step &step : steps) {
        SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
        // Each step brings another tab's canvas forward, so the page view is fetched and given the
        // focus anew. The keys go to it because it is the widget that could keep Tab and Page Down
        // for itself.
        QWidget *pages = split().currentCanvas()->drawableView();
        pages->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(testsupport::runUntil([&] { return pages->hasFocus(); }));
        QTest::keyClick(pages, step.key, step.modifiers);
        EXPECT_EQ(state.activeTabID(), tabs[step.to]);
    }
}

TEST_F(ContentViewTest, ToolKeysChooseToolsOfTheCurrentTab)
{
    ContentView &content = shownView();
    openTab(QStringLiteral("a.pdf"));
    const QList<ToolShortcutKey> keys = toolShortcutKeys();
    ASSERT_EQ(keys.size(), 9);
    // The letter at index i belongs to the key at index i, so this string also fixes the order of
    // the list.
    const QString letters = QStringLiteral("emhukctsg");
    for (int i = 0; i < keys.size(); ++i) {
        const ToolShortcutKey &key = keys[i];
        SCOPED_TRACE(key.key.toString().toStdString());
        EXPECT_EQ(key.key, QKeySequence(letters.mid(i, 1).toUpper()));
        // Starts from a tool other than the expected one, so that the key press has something to
        // change. The key for select therefore starts from shape.
        state.setActiveTool(key.tool == ActiveTool::select ? ActiveTool::shape : ActiveTool::select);
        QTest::keyClick(&content, letters.at(i).toLatin1());
        EXPECT_EQ(state.activeTool(), key.tool);
    }
    // The loop takes the expected tool from the list itself and would pass even if two tools had
    // changed places. These three tie a letter to a tool: h to highlight, k to strikethrough and g
    // to signature.
    EXPECT_EQ(keys[2].tool, ActiveTool::highlight);
    EXPECT_EQ(keys[4].tool, ActiveTool::strikethrough);
    EXPECT_EQ(keys[8].tool, ActiveTool::signature);
}

TEST_F(ContentViewTest, ToolKeysOnASignedTabKeepSelect)
{
    ContentView &content = shownView();
    openTab(QStringLiteral("signed.pdf"), true);
    // The lock is what the test rests on; without it the key would choose highlight as on other
    // tabs.
    ASSERT_TRUE(state.activeTab()->lockReason().has_value());
    QTest::keyClick(&content, 'h');
    EXPECT_EQ(state.activeTool(), ActiveTool::select);
    EXPECT_FALSE(state.isMarkupActive());
}

TEST_F(ContentViewTest, ToolKeysDoNothingOnTheWelcomeScreen)
{
    ContentView &content = shownView();
    QTest::keyClick(&content, 'h');
    EXPECT_EQ(state.activeTool(), ActiveTool::select);

    openTab(QStringLiteral("a.pdf"));
    // A tab is open now, but none is current. The keys must go by the current tab, not by whether
    // there are tabs at all.
    state.setActiveTabID(QUuid::createUuid());
    ASSERT_TRUE(content.isShowingWelcome());
    QTest::keyClick(&content, 'h');
    EXPECT_EQ(state.activeTool(), ActiveTool::select);
}

TEST_F(ContentViewTest, AFocusedTextFieldKeepsItsLetters)
{
    // With this style the tab row is shown, and a field placed in it can take the focus.
    settings.setTabBarStyle(TabBarStyle::bar);
    ContentView &content = shownView();
    openTab(QStringLiteral("a.pdf"));
    auto *field = new QLineEdit;
    content.setTabRow(field);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    // Each of the four letters is also a tool key, so any one of them going past the field would
    // change the tool and be missing from the text.
    QTest::keyClicks(field, QStringLiteral("hugs"));
    EXPECT_EQ(state.activeTool(), ActiveTool::select);
    EXPECT_EQ(field->text(), QStringLiteral("hugs"));

    // The same letter chooses a tool again once the field has lost the focus, so it was the focus
    // that held it back.
    field->clearFocus();
    QTest::keyClick(&content, 'h');
    EXPECT_EQ(state.activeTool(), ActiveTool::highlight);
}

TEST_F(ContentViewTest, TheOpenPanelOpensEveryChosenFileInOrder)
{
    shownView();
    chosen = {pdf(QStringLiteral("a.pdf")), pdf(QStringLiteral("b.pdf")), pdf(QStringLiteral("c.pdf"))};
    state.setFileImporterPresented(true);
    // The panel comes up after the write, not inside it.
    EXPECT_EQ(chooserCalls, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chooserCalls > 0; }, testsupport::kWaitLimitMs));
    EXPECT_EQ(chooserCalls, 1);
    // The flag is reset by the view after the chooser has answered, so the panel can be asked for
    // again.
    EXPECT_FALSE(state.isFileImporterPresented());
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.pendingOpens().isEmpty(); }, testsupport::kWaitLimitMs));
    ASSERT_EQ(state.tabs().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(state.tabs()[i]->url(), chosen[i]);
    // Each opened file comes forward in turn, which leaves the last chosen one current.
    EXPECT_EQ(state.activeTab(), state.tabs()[2]);
    EXPECT_FALSE(view->isShowingWelcome());
}

// While files are read in the background the window says which, and "Avbryt" gives them up.
TEST_F(ContentViewTest, FilesBeingOpenedShowAboveTheContentAndCanBeCancelled)
{
    ContentView &content = shownView();
    OpeningIndicator *opening = content.openingIndicator();
    EXPECT_FALSE(opening->isVisible());
    // Shared with the reader, which keeps its own reference, since a read can still be running in
    // the background when the test ends.
    auto held = std::make_shared<QSemaphore>();
    // Reads that end only when let go, or once cancelled.
    state.setPdfReader([held](const QUrl &url, std::shared_ptr<const std::atomic<bool>> cancelled) {
        // Waits up to 5 ms for a permit and then looks at the cancel flag again, so a cancelled
        // read ends soon without one.
        while (!cancelled->load() && !held->tryAcquire(1, 5))
            ;
        // The loop ends for either of two reasons, so the flag is read again to tell which. Only a
        // read that was let go opens the file.
        return cancelled->load() ? PdfOpenResult(PdfOpenFailure::cancelled) : readPdfFile(url);
    });
    // Lets waiting reads through when the test ends, also when an assertion ends it early, so none
    // is left waiting for a permit.
    const auto letGo = qScopeGuard([held] { held->release(100); });

    state.openInBackground(pdf(QStringLiteral("Avtal.pdf")));
    EXPECT_TRUE(opening->isVisible());
    EXPECT_EQ(opening->text(), QStringLiteral("Öppnar ”Avtal.pdf” …"));
    state.openInBackground(pdf(QStringLiteral("Bilaga.pdf")));
    state.openInBackground(pdf(QStringLiteral("Karta.pdf")));
    // The first file is named and the others are counted: three are being read, so the text speaks
    // of 2 more.
    EXPECT_EQ(opening->text(), QStringLiteral("Öppnar ”Avtal.pdf” och 2 filer till …"));

    opening->cancelButton()->click();
    // One click gives up all three reads, not only the one named in the strip.
    EXPECT_TRUE(state.pendingOpens().isEmpty());
    EXPECT_FALSE(opening->isVisible());
    EXPECT_TRUE(content.isShowingWelcome());

    state.openInBackground(pdf(QStringLiteral("Avtal.pdf")));
    EXPECT_TRUE(opening->isVisible());
    // Enough for a given-up read that still takes one.
    held->release(4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.tabs().isEmpty(); }, testsupport::kWaitLimitMs));
    EXPECT_FALSE(opening->isVisible());
    EXPECT_FALSE(content.isShowingWelcome());
}

// Files dropped on the welcome screen to merge show the same strip while they are read; it goes
// once the merged tab is there.
TEST_F(ContentViewTest, AMergeShowsAboveTheContentUntilItEnds)
{
    ContentView &content = shownView();
    OpeningIndicator *opening = content.openingIndicator();
    auto held = std::make_shared<testsupport::HeldReads>();
    // These reads are let go file by file, so the test decides which part of the merge is
    // finished.
    state.setMergeReader(held->reader());
    const QUrl a = pdf(QStringLiteral("a.pdf"));
    const QUrl b = pdf(QStringLiteral("b.pdf"));
    QSignalSpy merged(&state, &AppState::mergeFinished);

    EXPECT_TRUE(content.welcomeView()->handleDrop({a, b}));
    EXPECT_TRUE(opening->isVisible());
    EXPECT_EQ(opening->text(), QStringLiteral("Sammanfogar PDF-filer …"));
    held->release(a);
    ASSERT_TRUE(held->ended(a));
    // Gives the end of the first read the chance to reach the window. The strip must stay, because
    // b is still being read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(opening->isVisible());

    held->release(b);
    ASSERT_TRUE(testsupport::waitForSignals(merged));
    EXPECT_FALSE(opening->isVisible());
    ASSERT_EQ(state.tabs().size(), 1);
    EXPECT_EQ(state.tabs()[0]->document().pageCount(), 2);
}

// "Avbryt" gives up a merge being read: the strip goes at once and no tab comes of it, also from
// reads that end afterwards.
TEST_F(ContentViewTest, CancellingAMergeLeavesNoTab)
{
    ContentView &content = shownView();
    OpeningIndicator *opening = content.openingIndicator();
    auto held = std::make_shared<testsupport::HeldReads>();
    state.setMergeReader(held->reader());
    const QUrl a = pdf(QStringLiteral("a.pdf"));
    const QUrl b = pdf(QStringLiteral("b.pdf"));
    QSignalSpy merged(&state, &AppState::mergeFinished);

    EXPECT_TRUE(content.welcomeView()->handleDrop({a, b}));
    held->release(a);
    ASSERT_TRUE(held->ended(a));
    // The cancel has to meet one read that has ended and one that is under way, so both are made
    // sure of first.
    ASSERT_TRUE(held->started(b));
    opening->cancelButton()->click();
    EXPECT_FALSE(state.isMerging());
    EXPECT_FALSE(opening->isVisible());
    // A cancelled merge also reports that it has finished, and does so during the click. Whoever
    // waits for the signal gets an answer in this case too.
    EXPECT_EQ(merged.size(), 1);

    ASSERT_TRUE(held->ended(b));
    EXPECT_TRUE(held->sawCancel(b));
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.tabs().isEmpty());
    EXPECT_TRUE(content.isShowingWelcome());
    // Still one signal after the second read has ended: a read that comes in late neither reports
    // the merge again nor makes a tab.
    EXPECT_EQ(merged.size(), 1);
}

TEST_F(ContentViewTest, CancellingTheOpenPanelOnlyResetsTheFlag)
{
    shownView();
    DocumentTab *a = openTab(QStringLiteral("a.pdf"));
    state.setFileImporterPresented(true);
    // The list in chosen is empty here, which is what a cancelled panel gives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return chooserCalls > 0; }, testsupport::kWaitLimitMs));
    EXPECT_FALSE(state.isFileImporterPresented());
    EXPECT_EQ(state.tabs().size(), 1);
    EXPECT_EQ(state.activeTab(), a);
}

TEST_F(ContentViewTest, TheOpenPanelNeverShowsTwiceAtOnce)
{
    shownView();
    // This chooser does what can happen while a panel is open: the flag is written off and on
    // again, and events are handled before it returns. A view that goes by the flag alone would
    // open a second panel inside the first.
    view->setFileChooser([this](QWidget *) {
        ++chooserCalls;
        state.setFileImporterPresented(false);
        state.setFileImporterPresented(true);
        QCoreApplication::processEvents();
        return QList<QUrl>{};
    });
    state.setFileImporterPresented(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chooserCalls > 0; }, testsupport::kWaitLimitMs));
    // A second panel put off until after the first would come up here.
    QCoreApplication::processEvents();
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_FALSE(state.isFileImporterPresented());
}

// A tab switch shows each tab's own sidebar as it was left, not one built anew; it goes with its
// tab.
TEST_F(ContentViewTest, EachTabKeepsItsSidebarUntilItCloses)
{
    shownView();
    DocumentTab *a = openTab(QStringLiteral("a.pdf"));
    // A QPointer turns null when its widget is deleted, so the test can tell a sidebar that is
    // hidden from one that is gone.
    QPointer<QWidget> sidebarA = split().sidebarColumn()->view();
    DocumentTab *b = openTab(QStringLiteral("b.pdf"));
    QPointer<QWidget> sidebarB = split().sidebarColumn()->view();
    ASSERT_NE(sidebarA, nullptr);
    ASSERT_NE(sidebarA, sidebarB);
    EXPECT_EQ(tabOf<PageSidebar>(split().sidebarColumn()), b);

    // Two rounds, so that each sidebar is brought back more than once and must be the same widget
    // each time.
    for (int round = 0; round < 2; ++round) {
        state.setActiveTabID(a->id());
        EXPECT_EQ(split().sidebarColumn()->view(), sidebarA);
        EXPECT_TRUE(sidebarA->isVisibleTo(split().sidebarColumn()));
        EXPECT_FALSE(sidebarB->isVisibleTo(split().sidebarColumn()));
        state.setActiveTabID(b->id());
        EXPECT_EQ(split().sidebarColumn()->view(), sidebarB);
        EXPECT_FALSE(sidebarA->isVisibleTo(split().sidebarColumn()));
    }

    // The closed tab is not the current one. Its hidden sidebar must go all the same, while the
    // one shown stays as it is.
    state.closeTab(a->id());
    EXPECT_TRUE(QTest::qWaitFor([&] { return sidebarA.isNull(); }, testsupport::kWaitLimitMs));
    EXPECT_EQ(split().sidebarColumn()->view(), sidebarB);
}

TEST_F(ContentViewTest, SwitchingTabsSwapsEveryTabBoundPiece)
{
    ContentView &content = shownView();
    DocumentTab *a = openTab(QStringLiteral("a.pdf"));
    PDFKitView *canvasA = content.currentCanvas();
    DocumentTab *b = openTab(QStringLiteral("b.pdf"));
    PDFKitView *canvasB = content.currentCanvas();
    ASSERT_NE(canvasA, canvasB);
    EXPECT_TRUE(showsTab(canvasA, a));
    EXPECT_TRUE(showsTab(canvasB, b));
    EXPECT_EQ(split().documentView(), canvasB);
    EXPECT_EQ(tabOf<PageSidebar>(split().sidebarColumn()), b);

    state.setActiveTabID(a->id());
    // Each tab keeps its canvas.
    EXPECT_EQ(content.currentCanvas(), canvasA);
    EXPECT_EQ(split().documentView(), canvasA);
    EXPECT_EQ(tabOf<PageSidebar>(split().sidebarColumn()), a);
    EXPECT_EQ(tabOf<ToolOptionsRow>(split().toolOptionsRow()), a);
    EXPECT_EQ(tabOf<ContentEditorView>(split().editorColumn()), a);

    // The overview is built afresh each time it shows, and per tab.
    a->setViewMode(ViewMode::grid);
    QPointer<QWidget> organizer = split().documentView();
    EXPECT_EQ(qobject_cast<PageOrganizerView *>(organizer.data())->tab(), a);
    a->setViewMode(ViewMode::scroll);
    // The overview need not be deleted at the moment it is replaced, so its end is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return organizer.isNull(); }, testsupport::kWaitLimitMs));
    EXPECT_EQ(split().documentView(), canvasA);
    // The mode is changed while b is in the background; it must take effect when the tab comes
    // forward.
    b->setViewMode(ViewMode::grid);
    state.setActiveTabID(b->id());
    EXPECT_EQ(qobject_cast<PageOrganizerView *>(split().documentView())->tab(), b);

    // A closed tab's canvas goes with it.
    QPointer<PDFKitView> closed(canvasA);
    state.removeTab(a->id());
    // Checked without running the event loop: the canvas must be gone when removeTab returns,
    // though it belongs to a tab that was not current.
    EXPECT_TRUE(closed.isNull());
}
