/*
 * Keeps a row of checkable buttons in step with the current tab's view mode. A click goes through
 * choose() to the tab, and the tab's viewModeChanged signal leads to refresh(), which reads the
 * mode back. The tab holds the mode; the buttons only mirror it.
 */
#include "app/ViewModePicker.h"

#include "document/AppState.h"
#include "document/CurrentTabBinding.h"
#include "widgets/SystemSymbol.h"

#include <QHBoxLayout>
#include <QToolButton>

ViewModePicker::ViewModePicker(AppState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setToolTip(tr("Visning"));
    setAccessibleName(tr("Visning"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const ViewMode mode : allCases<ViewMode>()) {
        auto *button = new QToolButton(this);
        button->setIcon(systemSymbol(systemImage(mode)));
        button->setAccessibleName(displayTitle(mode));
        button->setCheckable(true);
        button->setAutoRaise(true);
        m_buttons.insert(mode, button);
        layout->addWidget(button);
        // No button group: Tab would then stop at the checked button only.
        connect(button, &QToolButton::clicked, this, [this, mode] { choose(mode); });
    }

    new CurrentTabBinding(
        state,
        [this](DocumentTab &tab) -> QList<QMetaObject::Connection> {
            return {connect(&tab, &DocumentTab::viewModeChanged, this, &ViewModePicker::refresh)};
        },
        [this] { refresh(); }, this);
}

void ViewModePicker::choose(ViewMode mode)
{
    DocumentTab *tab = m_state.activeTab();
    if (tab && tab->viewMode() != mode)
        tab->setViewMode(mode);
    // The click has already toggled the button, so clicking the mode in force unchecks it while
    // the tab stays unchanged. Refreshing here puts the check back.
    refresh();
}

void ViewModePicker::refresh()
{
    const DocumentTab *tab = m_state.activeTab();
    setEnabled(tab != nullptr);
    const ViewMode shown = tab ? tab->viewMode() : ViewMode::scroll;
    // setChecked() does not emit clicked(), so this never leads back into choose().
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setChecked(it.key() == shown);
}
