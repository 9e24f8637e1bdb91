#include "app/TabBoundSlot.h"

#include "app/DocumentTab.h"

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
    delete m_view;
    m_tabID.reset();
}

QSize TabBoundSlot::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    if (m_idealWidth > 0)
        hint.setWidth(m_idealWidth);
    return hint;
}
