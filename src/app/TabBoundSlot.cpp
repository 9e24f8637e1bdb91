#include "app/TabBoundSlot.h"

#include "document/DocumentTab.h"

#include <QVBoxLayout>

TabBoundSlot::TabBoundSlot(Factory factory, int idealWidth, QWidget *parent)
    : QWidget(parent), m_factory(std::move(factory)), m_idealWidth(idealWidth)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void TabBoundSlot::showTab(DocumentTab *tab)
{
    // Ids, not pointers: a new tab may be allocated where a closed one was.
    const std::optional<QUuid> id = tab ? std::optional(tab->id()) : std::nullopt;
    if (id == m_tabID && (m_view || !tab))
        return;
    rebuild(tab);
}

void TabBoundSlot::rebuild(DocumentTab *tab)
{
    clear();
    if (!tab)
        return;
    m_tabID = tab->id();
    m_view = m_factory(*tab);
    layout()->addWidget(m_view);
}

void TabBoundSlot::clear()
{
    m_tabID.reset();
    if (!m_view)
        return;
    // Later: the change that retires a view may come from one of its own signals.
    layout()->removeWidget(m_view);
    m_view->hide();
    m_view->deleteLater();
    m_view = nullptr;
}

QSize TabBoundSlot::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    if (m_idealWidth > 0)
        hint.setWidth(m_idealWidth);
    return hint;
}
