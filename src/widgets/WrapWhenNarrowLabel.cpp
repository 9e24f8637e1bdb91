#include "widgets/WrapWhenNarrowLabel.h"

WrapWhenNarrowLabel::WrapWhenNarrowLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setWordWrap(true);
}

QSize WrapWhenNarrowLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // One more pixel than the text needs, so the unwrapped line fits without breaking.
    const int width =
        fontMetrics().size(0, text()).width() + 1 + margins.left() + margins.right() + 2 * margin();
    return {width, heightForWidth(width)};
}
