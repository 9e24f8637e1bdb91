#include "app/ViewModePicker.h"

#include "document/AppState.h"
#include "document/CurrentTabBinding.h"
#include "widgets/SystemSymbol.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

ViewModePicker::ViewModePicker(AppState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_group(new QButtonGroup(this))
{
    setToolTip(tr("Visning"));
    setAccessibleName(tr("Visning"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_group->setExclusive(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const ViewMode mode : allCases<ViewMode>()) {
        auto *button = new QToolButton(this);
        button->setIcon(systemSymbol(systemImage(mode)));
        button->setAccessibleName(displayTitle(mode));
        button->setCheckable(true);
        button->setAutoRaise(true);
        m_group->addButton(button, static_cast<int>(mode));
        m_buttons.insert(mode, button);
        layout->addWidget(button);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { choose(static_cast<ViewMode>(id)); });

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
    refresh();
}

void ViewModePicker::refresh()
{
    const DocumentTab *tab = m_state.activeTab();
    setEnabled(tab != nullptr);
    m_buttons.value(tab ? tab->viewMode() : ViewMode::scroll)->setChecked(true);
}
