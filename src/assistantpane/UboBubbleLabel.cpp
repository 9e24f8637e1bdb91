#include "assistantpane/UboBubbleLabel.h"

UboBubbleLabel::UboBubbleLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

QSize UboBubbleLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // One more pixel than the text needs, so the unwrapped line fits without breaking.
    const int width = fontMetrics().size(0, text()).width() + 1 + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}
