#include "window/ToolOptionsRow.h"

#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "settings/SettingsStore.h"
#include "widgets/SystemSymbol.h"

#include <QHBoxLayout>
#include <QToolButton>

ToolOptionsRow::ToolOptionsRow(AppState &state, SettingsStore &settings, DocumentTab &tab, QWidget *parent)
    : QWidget(parent), m_state(state), m_settings(settings), m_tab(&tab), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(8, 4, 8, 4);
    m_row->setSpacing(2);
    connect(&m_settings, &SettingsStore::visibleToolsChanged, this, &ToolOptionsRow::rebuildButtons);
    connect(&m_state, &AppState::activeToolChanged, this, &ToolOptionsRow::showActiveTool);
    rebuildButtons();
}

void ToolOptionsRow::rebuildButtons()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    while (QLayoutItem *item = m_row->takeAt(0))
        delete item;

    const QSet<ActiveTool> visible = m_settings.visibleTools();
    for (ActiveTool tool : allCases<ActiveTool>()) {
        if (!visible.contains(tool))
            continue;
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setText(displayTitle(tool));
        button->setIcon(systemSymbol(systemImage(tool)));
        // The rules may refuse the tool: the checked state always comes back from the window state.
        connect(button, &QToolButton::clicked, this, [this, tool] {
            m_state.setActiveTool(tool);
            showActiveTool();
        });
        m_row->addWidget(button);
        m_buttons.insert(tool, button);
    }
    m_row->addStretch(1);
    showActiveTool();
}

void ToolOptionsRow::showActiveTool()
{
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setChecked(it.key() == m_state.activeTool());
}

DocumentTab *ToolOptionsRow::tab() const
{
    return m_tab;
}
