/*
 * Splits the style's size hint into text and surroundings, and uses that split for the least
 * width, the cut text and the tooltip. Painting swaps in the cut text, while text() stays whole,
 * so the size hint does not shrink along with the button.
 */
#include "widgets/ElidingToolButton.h"

#include <QEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

ElidingToolButton::ElidingToolButton(QWidget *parent) : QToolButton(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int ElidingToolButton::room() const
{
    // With a hint of 80 and a text 50 wide, 30 is left for the surroundings; at width 60 the text
    // is then cut to 30.
    return std::max(0, sizeHint().width() - fontMetrics().horizontalAdvance(text()));
}

QSize ElidingToolButton::minimumSizeHint() const
{
    const QString least = text().isEmpty() ? QString() : text().left(1) + QStringLiteral("…");
    // Capped at the full hint, since a one-letter text with "…" would be wider than the text
    // itself.
    const int width = std::min(sizeHint().width(), room() + fontMetrics().horizontalAdvance(least));
    return {width, sizeHint().height()};
}

QString ElidingToolButton::shownText() const
{
    if (width() >= sizeHint().width())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, width() - room());
}

void ElidingToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

void ElidingToolButton::resizeEvent(QResizeEvent *event)
{
    QToolButton::resizeEvent(event);
    showWholeTextAsTip();
}

void ElidingToolButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    // A style sheet or font set later changes what the text needs.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        showWholeTextAsTip();
}

void ElidingToolButton::showWholeTextAsTip()
{
    setToolTip(shownText() != text() ? text() : QString());
}
