#include "widgets/ToolButtonMeasure.h"

int ToolButtonMeasure::width(const QToolButton &button, Qt::ToolButtonStyle style) const
{
    if (!m_probe)
        m_probe = std::make_unique<QToolButton>();
    QToolButton &probe = *m_probe;
    probe.setFont(button.font());
    probe.setIconSize(button.iconSize());
    probe.setIcon(button.icon());
    probe.setText(button.text());
    probe.setAutoRaise(button.autoRaise());
    probe.setCheckable(button.isCheckable());
    probe.setMinimumSize(button.minimumSize());
    probe.setToolButtonStyle(style);
    return std::max(probe.sizeHint().width(), probe.minimumWidth());
}
