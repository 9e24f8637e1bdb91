/*
 * Ties a checkable action to the state's sidebar flag in both directions: a toggle writes the
 * flag, and the flag's change signal leads back through follow().
 */
#include "app/SidebarToggleAction.h"

#include "document/AppState.h"
#include "widgets/SystemSymbol.h"

SidebarToggleAction::SidebarToggleAction(AppState &state, QObject *parent)
    : QAction(systemSymbol(QStringLiteral("sidebar.left")), tr("Sidor"), parent), m_state(state)
{
    setCheckable(true);
    connect(this, &QAction::toggled, this, [this](bool checked) {
        // setChecked() in follow() emits toggled again; this comparison stops the state from being
        // written with the value it already has.
        if (m_state.isSidebarVisible() != checked)
            m_state.setSidebarVisible(checked);
    });
    connect(&state, &AppState::isSidebarVisibleChanged, this, &SidebarToggleAction::follow);
    follow();
}

void SidebarToggleAction::follow()
{
    const bool visible = m_state.isSidebarVisible();
    setChecked(visible);
    setToolTip(visible ? tr("Dölj sidor (Ctrl+Shift+S)") : tr("Visa sidor (Ctrl+Shift+S)"));
}
