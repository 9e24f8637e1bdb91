/*
 * Swaps one tab's view at a time in and out of a layout without margins. showTab() leaves the
 * current view alone, brings back a hidden one or hands over to rebuild(); a change goes through
 * clear() first, which hides a kept view and discards any other. The view pointers are guarded
 * because a view can be destroyed from elsewhere.
 */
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
    // A matching id is not enough: if the view has been destroyed meanwhile, m_view is null and a
    // new one is built.
    if (id == m_tabID && (m_view || !tab))
        return;
    QWidget *kept = tab ? m_kept.value(tab->id()).data() : nullptr;
    if (!kept) {
        rebuild(tab);
        return;
    }
    clear();
    m_tabID = tab->id();
    m_view = kept;
    // A kept view was hidden without leaving the layout, so it need not be added again.
    m_view->show();
}

void TabBoundSlot::rebuild(DocumentTab *tab)
{
    clear();
    if (!tab)
        return;
    // clear() merely hides a kept view, so a forced rebuild has to retire it here.
    if (QWidget *old = m_kept.take(tab->id()))
        discard(old);
    m_tabID = tab->id();
    m_view = m_factory(*tab);
    layout()->addWidget(m_view);
    if (!m_keepsViews)
        return;
    m_kept.insert(tab->id(), m_view);
    // The view goes with its tab.
    const QUuid id = tab->id();
    QPointer<QWidget> view = m_view;
    // When destroyed is emitted the DocumentTab part of the object is already gone, so the lambda
    // uses the copied id. With the view as context, the connection ends if the view goes first.
    connect(tab, &QObject::destroyed, view, [this, id, view] {
        if (m_kept.value(id) == view)
            m_kept.remove(id);
        if (m_view == view) {
            m_view = nullptr;
            m_tabID.reset();
        }
        discard(view);
    });
}

void TabBoundSlot::clear()
{
    // Worked out before m_tabID is reset, since the lookup needs it.
    const bool kept = m_keepsViews && m_tabID && m_view && m_kept.value(*m_tabID) == m_view;
    m_tabID.reset();
    if (!m_view)
        return;
    QWidget *view = m_view;
    m_view = nullptr;
    if (kept)
        view->hide();
    else
        discard(view);
}

void TabBoundSlot::discard(QWidget *view)
{
    if (!view)
        return;
    // Later: the change that retires a view may come from one of its own signals.
    layout()->removeWidget(view);
    view->hide();
    view->deleteLater();
}

QSize TabBoundSlot::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    if (m_idealWidth > 0)
        hint.setWidth(m_idealWidth);
    return hint;
}
