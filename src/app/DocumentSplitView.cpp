/*
 * Builds the columns once and afterwards refills, shows or resizes them as AppState, the settings
 * and the current tab report changes. syncCanvases() matches m_canvases to the open tabs;
 * showCurrentTab() then hands the tab to the slots and calls the show methods, each of which works
 * out one part of the layout from present state. Canvases have to exist before a tab is shown,
 * because currentCanvas() only looks them up. Column visibility lives in AppState and DocumentTab:
 * a drag writes it through columnsMovedByUser(), and showColumns() turns it back into widths.
 */
#include "app/DocumentSplitView.h"

#include "app/CanvasFieldBinding.h"
#include "app/CanvasInlineEditBinding.h"
#include "app/DocumentScreen.h"
#include "app/TabBoundSlot.h"
#include "assistantpane/UboPanelView.h"
#include "canvas/DrawablePDFView.h"
#include "canvas/PDFKitView.h"
#include "document/AppState.h"
#include "document/CurrentTabBinding.h"
#include "document/DocumentTab.h"
#include "document/DraftResolver.h"
#include "drafts/SyncEngine.h"
#include "pagetools/ContentEditorView.h"
#include "pagetools/PageGridView.h"
#include "pagetools/PageOrganizerView.h"
#include "settings/SettingsStore.h"
#include "signing/DocumentInspector.h"
#include "signing/FieldToolRow.h"
#include "signing/PartiesPanel.h"
#include "widgets/Divider.h"
#include "window/PageSidebar.h"
#include "window/ToolOptionsRow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Positions in the splitter, used to index its sizes(). They must match the order of the
// addWidget() calls in the constructor.
enum Column { sidebarAt = 0, detailAt = 1, inspectorAt = 2 };

// The inspector's panes that this window can build: the assistant needs the account session,
// which comes with the sync engine; without one the parties pane only shows.
DocumentInspector::Panes inspectorPanes(SyncEngine *sync)
{
    DocumentInspector::Panes panes;
    panes.parties = [sync](DocumentTab &tab) -> QWidget * { return new PartiesPanel(tab, sync); };
    if (sync) {
        // The factory below keeps this plain pointer, so the session must outlive any inspector
        // that can still call it.
        AppSession *session = &sync->session();
        panes.ubo = [session](const std::optional<QString> &documentServerID) -> QWidget * {
            return new UboPanelView(documentServerID, nullptr, *session);
        };
    }
    return panes;
}

} // namespace

// The slots are given factories rather than finished views, since a view needs its tab. The
// factories hold state and settings by reference and sync as a plain pointer, so these must
// outlive the slots.
DocumentSplitView::DocumentSplitView(AppState &state, SettingsStore &settings, SyncEngine *sync,
                                     QWidget *parent)
    : QWidget(parent), m_state(state), m_settings(settings), m_sync(sync),
      m_splitter(new QSplitter(Qt::Horizontal)),
      m_sidebar(new TabBoundSlot([sync](DocumentTab &tab) { return new PageSidebar(tab, sync); },
                                 sidebarIdealWidth)),
      m_inspector(new TabBoundSlot(
          [sync](DocumentTab &tab) { return new DocumentInspector(tab, inspectorPanes(sync)); },
          inspectorIdealWidth)),
      m_tabRowHolder(new QWidget), m_tabRowDivider(makeDivider(Qt::Horizontal)),
      m_toolOptions(new TabBoundSlot(
          [&state, &settings](DocumentTab &tab) { return new ToolOptionsRow(state, settings, tab); })),
      m_fieldTools(new TabBoundSlot([sync](DocumentTab &tab) { return new FieldToolRow(tab, sync); })),
      m_documentArea(new QStackedWidget),
      m_organizer(new TabBoundSlot([sync](DocumentTab &tab) { return new PageOrganizerView(tab, sync); })),
      m_editorDivider(makeDivider(Qt::Vertical)),
      m_editor(new TabBoundSlot([](DocumentTab &tab) { return new ContentEditorView(tab); }))
{
    // A tab switch shows the tab's sidebar as it was; its cards are not made again.
    m_sidebar->setKeepsViews(true);
    m_sidebar->setMinimumWidth(sidebarMinimumWidth);
    m_sidebar->setMaximumWidth(sidebarMaximumWidth);
    m_inspector->setMinimumWidth(inspectorMinimumWidth);
    m_inspector->setMaximumWidth(inspectorMaximumWidth);
    m_editor->setFixedWidth(editorWidth);
    // A long tool row is cut off rather than widening the detail column past the window.
    m_toolOptions->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_fieldTools->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *tabRowLayout = new QVBoxLayout(m_tabRowHolder);
    tabRowLayout->setContentsMargins(0, 0, 0, 0);
    tabRowLayout->setSpacing(0);

    // Created without a parent; detailLayout adopts it further down, and its widgets become
    // children of the detail widget with it.
    auto *inset = new QVBoxLayout;
    inset->setSpacing(0);
    inset->addWidget(m_tabRowHolder);
    inset->addWidget(m_tabRowDivider);
    inset->addWidget(m_toolOptions);
    inset->addWidget(m_fieldTools);

    m_documentArea->addWidget(m_organizer);
    auto *stack = new QHBoxLayout;
    stack->setSpacing(0);
    stack->addWidget(m_documentArea, 1);
    stack->addWidget(m_editorDivider);
    stack->addWidget(m_editor);

    auto *detail = new QWidget;
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    detailLayout->addLayout(inset);
    detailLayout->addLayout(stack, 1);

    // Dragging a side column well below its minimum width snaps it to 0, which
    // columnsMovedByUser() reads as hidden. The detail column is exempted below, so the document
    // cannot be dragged away.
    m_splitter->setChildrenCollapsible(true);
    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(detail);
    m_splitter->addWidget(m_inspector);
    m_splitter->setCollapsible(detailAt, false);
    m_splitter->setStretchFactor(sidebarAt, 0);
    // Only the detail column stretches, so resizing the window leaves the side columns at their
    // widths.
    m_splitter->setStretchFactor(detailAt, 1);
    m_splitter->setStretchFactor(inspectorAt, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    // Emitted for handle drags, not for setSizes(), so the widths set by showColumns() do not come
    // back as user input.
    connect(m_splitter, &QSplitter::splitterMoved, this, &DocumentSplitView::columnsMovedByUser);
    // Before the binding below, so the current tab's canvas exists when it is shown.
    connect(&m_state, &AppState::tabsChanged, this, &DocumentSplitView::syncCanvases);
    connect(&m_state, &AppState::isSidebarVisibleChanged, this, &DocumentSplitView::showColumns);
    connect(&m_state, &AppState::isContentEditorVisibleChanged, this, &DocumentSplitView::showEditor);
    connect(&m_state, &AppState::activeToolChanged, this, &DocumentSplitView::showInset);
    connect(&m_state, &AppState::isMarkupActiveChanged, this, &DocumentSplitView::showInset);
    connect(&m_settings, &SettingsStore::tabBarStyleChanged, this, &DocumentSplitView::showInset);
    // Tabs that are already open sent no signal to this view, so their canvases are made by hand
    // before the binding looks for them.
    syncCanvases();
    new CurrentTabBinding(
        m_state,
        [this](DocumentTab &tab) {
            // File check, draft and service detail lead to showInset() because it asks the tab
            // which tools it allows, and a lock can change the answer.
            return QList<QMetaObject::Connection>{
                connect(&tab, &DocumentTab::viewModeChanged, this,
                        [this] {
                            showDocument();
                            showInset();
                            // Queued, so the focus moves after the handlers of the present change
                            // have run.
                            QMetaObject::invokeMethod(this, &DocumentSplitView::focusDocument,
                                                      Qt::QueuedConnection);
                        }),
                connect(&tab, &DocumentTab::inspectorVisibleChanged, this, &DocumentSplitView::showColumns),
                connect(&tab, &DocumentTab::fileCheckChanged, this, &DocumentSplitView::showInset),
                connect(&tab, &DocumentTab::draftChanged, this, &DocumentSplitView::showInset),
                connect(&tab, &DocumentTab::serverDetailChanged, this, &DocumentSplitView::showInset),
            };
        },
        [this] { showCurrentTab(); }, this);
}

void DocumentSplitView::setTabRow(QWidget *row)
{
    // Setting the same row again must stop here, or the delete below would destroy the row about
    // to be used.
    if (row == m_tabRow)
        return;
    // Deleting the widget also takes it out of the holder's layout. A null row leaves the holder
    // empty, and showInset() then hides it.
    delete m_tabRow;
    m_tabRow = row;
    if (row)
        m_tabRowHolder->layout()->addWidget(row);
    showInset();
}

PDFKitView *DocumentSplitView::currentCanvas() const
{
    const DocumentTab *tab = m_state.activeTab();
    // An id without a canvas gives null as well, since value() falls back to a default-constructed
    // pointer.
    return tab ? m_canvases.value(tab->id()) : nullptr;
}

QWidget *DocumentSplitView::documentView() const
{
    QWidget *shown = m_documentArea->currentWidget();
    // The organiser sits in a slot, so the view inside is returned rather than its wrapper.
    return shown == m_organizer ? m_organizer->view() : shown;
}

// Adds what is missing, then removes what is left over. With tabs A and B open and canvases for B
// and C, the first loop makes A's, the second deletes C's, and B's stays untouched.
void DocumentSplitView::syncCanvases()
{
    QSet<QUuid> open;
    for (DocumentTab *tab : m_state.tabs()) {
        open.insert(tab->id());
        if (m_canvases.contains(tab->id()))
            continue;
        auto *canvas = new PDFKitView;
        canvas->bindTab(tab);
        canvas->bindTool(&m_state);
        new CanvasFieldBinding(*canvas, m_state, *tab, m_sync);
        new CanvasInlineEditBinding(*canvas, m_state, *tab);
        // The tab's draft, fetched now and kept current while the tab is open.
        if (m_sync)
            new DraftResolver(*tab, m_sync->repository(), canvas);
        // No pointer is kept: the screen is a child of the canvas and is deleted with it.
        new DocumentScreen(m_state, *tab, m_sync, *canvas);
        m_documentArea->addWidget(canvas);
        m_canvases.insert(tab->id(), canvas);
    }
    for (auto it = m_canvases.begin(); it != m_canvases.end();) {
        if (open.contains(it.key())) {
            ++it;
            continue;
        }
        // removeWidget() only takes the canvas out of the stack, so it is deleted separately. Both
        // come before erase(), which invalidates the entry and returns the next one; that is why
        // the loop header does not advance.
        m_documentArea->removeWidget(it.value());
        delete it.value();
        it = m_canvases.erase(it);
    }
}

// Also copes with no active tab: the slots are then passed null, and the show methods test for it
// themselves.
void DocumentSplitView::showCurrentTab()
{
    DocumentTab *tab = m_state.activeTab();
    m_sidebar->showTab(tab);
    m_inspector->showTab(tab);
    m_toolOptions->showTab(tab);
    m_fieldTools->showTab(tab);
    m_editor->showTab(tab);
    showDocument();
    showInset();
    showEditor();
    showColumns();
    // Once the window has switched to it: a tab brought forward takes the keys, so page keys
    // scroll it at once.
    if (tab)
        QMetaObject::invokeMethod(this, &DocumentSplitView::focusDocument, Qt::QueuedConnection);
}

// Runs from the event queue, so it looks up the view again instead of trusting what was current
// when the call was posted.
void DocumentSplitView::focusDocument()
{
    // The pages, or the overview's grid: the Edit menu's copy, paste and select all act there.
    QWidget *view = documentView();
    if (const PDFKitView *canvas = currentCanvas(); canvas && view == canvas)
        view = canvas->drawableView();
    else if (auto *organizer = qobject_cast<PageOrganizerView *>(view))
        view = organizer->grid();
    // isVisible() is false when a parent is hidden too, so nothing takes the focus while the
    // welcome screen covers this view.
    if (!view || !view->isVisible())
        return;
    // Someone typing in the window (the search field, a party's name) keeps the keys.
    const QWidget *focus = window()->focusWidget();
    // Input-method support marks a widget that accepts text. A focused plain button lacks it and
    // gives up the focus.
    if (focus && focus->isVisible() && focus->testAttribute(Qt::WA_InputMethodEnabled))
        return;
    view->setFocus(Qt::OtherFocusReason);
}

void DocumentSplitView::showDocument()
{
    // Guarded because clearing the organiser may delete this view; the pointer then turns null and
    // cannot be mistaken for a new view at the same address.
    const QPointer<QWidget> before = documentView();
    DocumentTab *tab = m_state.activeTab();
    if (tab && tab->viewMode() == ViewMode::grid) {
        // The organiser gets its tab here and not in showCurrentTab(), so it is filled only for a
        // tab in grid mode.
        m_organizer->showTab(tab);
        m_documentArea->setCurrentWidget(m_organizer);
    } else {
        // Leaving the overview drops the organiser; showing it again builds a fresh one.
        m_organizer->clear();
        if (PDFKitView *canvas = currentCanvas())
            m_documentArea->setCurrentWidget(canvas);
    }
    if (documentView() != before)
        emit documentViewChanged();
}

// Works out the visibility of the rows above the document afresh on each call, so any of the
// connected signals may trigger it in any order.
void DocumentSplitView::showInset()
{
    const bool rowShown = m_tabRow && m_settings.tabBarStyle() == TabBarStyle::bar;
    m_tabRowHolder->setVisible(rowShown);
    m_tabRowDivider->setVisible(rowShown);

    const DocumentTab *tab = m_state.activeTab();
    // A tab that allows none of the row's tools (a locked one) shows no row.
    const auto offersTools = [tab] {
        // The select tool is left out, since it alone is no reason to show the row. The lambda
        // uses tab unchecked and is called only after the null test in the condition below.
        const QList<ActiveTool> &tools = ToolOptionsRow::rowTools();
        return std::any_of(tools.begin(), tools.end(), [tab](ActiveTool tool) {
            return tool != ActiveTool::select && tab->allowsTool(tool);
        });
    };
    // Needs scroll mode and a reason. Markup on a tab allowing a markup tool shows the options row
    // alone; an allowed fields tool shows both rows; in grid mode neither appears.
    const bool optionsShown =
        tab && tab->viewMode() == ViewMode::scroll &&
        ((m_state.isMarkupActive() && offersTools()) ||
         (m_state.activeTool() == ActiveTool::fields && tab->allowsTool(ActiveTool::fields)));
    m_toolOptions->setVisible(optionsShown);
    // Under it while the fields tool is active: party, field type and suggestions.
    m_fieldTools->setVisible(optionsShown && m_state.activeTool() == ActiveTool::fields);
}

void DocumentSplitView::showEditor()
{
    const bool shown = m_state.isContentEditorVisible() && m_state.activeTab();
    m_editorDivider->setVisible(shown);
    m_editor->setVisible(shown);
}

// Turns the two visibility flags into splitter widths. With widths 250, 950 and 0 and the
// inspector switched on, the total is 1200, the sidebar keeps 250, the inspector takes 280 and the
// detail column gets the remaining 670.
void DocumentSplitView::showColumns()
{
    const DocumentTab *tab = m_state.activeTab();
    const bool sidebar = m_state.isSidebarVisible();
    const bool inspector = tab && tab->isInspectorVisible();

    QList<int> sizes = m_splitter->sizes();
    int total = 0;
    for (int size : std::as_const(sizes))
        total += size;
    // Until the splitter is on screen its sizes are not the user's, so ideal widths and the
    // splitter's own width are used instead.
    const bool laidOut = m_splitter->isVisible() && total > 0;
    // The columns already match the flags, so the widths are left exactly as they are.
    if (laidOut && (sizes[sidebarAt] > 0) == sidebar && (sizes[inspectorAt] > 0) == inspector)
        return;

    // A column that stays shown keeps the width the user gave it; one that comes in takes its ideal.
    const auto width = [&](Column column, bool shown, int ideal) {
        // Width 0 collapses the column. Its former width is not remembered, so it returns at the
        // ideal one.
        if (!shown)
            return 0;
        return laidOut && sizes[column] > 0 ? sizes[column] : ideal;
    };
    sizes[sidebarAt] = width(sidebarAt, sidebar, sidebarIdealWidth);
    sizes[inspectorAt] = width(inspectorAt, inspector, inspectorIdealWidth);
    const int available = laidOut ? total : m_splitter->width();
    // Never below 1: with 400 available and both side columns at their ideals, 220 and 280, the
    // remainder would be -100.
    sizes[detailAt] = qMax(1, available - sizes[sidebarAt] - sizes[inspectorAt]);
    m_splitter->setSizes(sizes);
}

// Writes the result of a drag into the flags. A flag that changes calls showColumns(), which
// returns early once widths and flags agree. Without a tab only the sidebar's flag is stored, as
// the inspector's belongs to the tab.
void DocumentSplitView::columnsMovedByUser()
{
    const QList<int> sizes = m_splitter->sizes();
    m_state.setSidebarVisible(sizes[sidebarAt] > 0);
    if (DocumentTab *tab = m_state.activeTab())
        tab->setInspectorVisible(sizes[inspectorAt] > 0);
}
