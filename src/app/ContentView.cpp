/*
 * Stacks the welcome screen and the document layout and shows the one that fits AppState: the
 * layout while a tab is active, else the welcome screen. Both are built in the constructor and
 * kept, so a switch only changes the page of the stack. Tab signals lead to showCurrentContent();
 * a change of tool sets the editor flag in AppState, which the split view answers by showing or
 * hiding its editor column.
 */
#include "app/ContentView.h"

#include "app/DocumentSplitView.h"
#include "app/OpeningIndicator.h"
#include "app/TabSwitchKeys.h"
#include "app/ToolShortcutKeys.h"
#include "document/AppState.h"
#include "welcome/WelcomeView.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The callbacks keep a reference to state, so it has to outlive the welcome view that calls them.
WelcomeActions welcomeActions(AppState &state)
{
    return {
        [&state](const QUrl &url) { state.openInBackground(url); },
        [&state](const QList<QUrl> &urls) { state.mergeDocuments(urls); },
        [&state] { state.setFileImporterPresented(true); },
        revealInFileManager,
    };
}

} // namespace

ContentView::ContentView(AppState &state, SettingsStore &settings, SyncEngine *sync, QWidget *parent)
    : QWidget(parent), m_state(state), m_stack(new QStackedWidget),
      m_welcome(new WelcomeView(settings, welcomeActions(state))),
      m_split(new DocumentSplitView(state, settings, sync)), m_openPanel(new OpenPanel(state, this)),
      m_opening(new OpeningIndicator(state))
{
    // The tool keys act only while the split view is shown; they live as long as it does.
    new ToolShortcutKeys(state, m_split);
    new TabSwitchKeys(state, m_split);
    m_stack->addWidget(m_welcome);
    m_stack->addWidget(m_split);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_opening);
    layout->addWidget(m_stack);

    connect(&m_state, &AppState::tabsChanged, this, &ContentView::showCurrentContent);
    connect(&m_state, &AppState::activeTabIDChanged, this, &ContentView::showCurrentContent);
    // Only changes move the editor column: the stored value stands when the window first shows.
    connect(&m_state, &AppState::activeToolChanged, this,
            [this] { m_state.setContentEditorVisible(m_state.activeTool() == ActiveTool::editText); });
    // The signals report only later changes, so the page for tabs already open is picked by hand.
    showCurrentContent();
}

void ContentView::setTabRow(QWidget *row)
{
    m_split->setTabRow(row);
}

PDFKitView *ContentView::currentCanvas() const
{
    return m_split->currentCanvas();
}

void ContentView::setFileChooser(OpenPanel::Chooser chooser)
{
    m_openPanel->setChooser(std::move(chooser));
}

bool ContentView::isShowingWelcome() const
{
    return m_stack->currentWidget() == m_welcome;
}

void ContentView::showCurrentContent()
{
    // The cast gives both branches one type; the two views have only a base class in common.
    m_stack->setCurrentWidget(m_state.activeTab() ? static_cast<QWidget *>(m_split) : m_welcome);
}
