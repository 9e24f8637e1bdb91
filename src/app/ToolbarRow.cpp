#include "app/ToolbarRow.h"

#include <QEvent>
#include <QScopedValueRollback>

ToolbarRow::ToolbarRow(std::function<void()> layOut, std::function<QSize()> hint, QWidget *parent)
    : QWidget(parent), m_layOut(std::move(layOut)), m_hint(std::move(hint))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ToolbarRow::sizeHint() const
{
    return m_hint();
}

QSize ToolbarRow::minimumSizeHint() const
{
    return {0, m_hint().height()};
}

bool ToolbarRow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize ||
         event->type() == QEvent::Show) &&
        !m_layingOut) {
        const QScopedValueRollback layingOut(m_layingOut, true);
        m_layOut();
        // The toolbar is told only when the row's own hint changed, so that a layout never asks for
        // another one.
        const QSize hint = m_hint();
        if (hint != m_lastHint) {
            m_lastHint = hint;
            updateGeometry();
        }
    }
    return handled;
}
