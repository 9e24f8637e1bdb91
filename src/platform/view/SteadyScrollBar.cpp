/*
 * Drops the repaint for a value change when the look computed now equals the look recorded at the
 * last paint.
 */
#include "platform/view/SteadyScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace platform {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

SteadyScrollBar::Look SteadyScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    // A paint still due shows the newest value anyway.
    if (change == SliderValueChange && m_painted && look() == *m_painted)
        return;
    QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent *event)
{
    // Recorded at every paint, whatever caused it, so the next value change is compared with what
    // is really on screen.
    m_painted = look();
    QScrollBar::paintEvent(event);
}

} // namespace platform
