/*
 * Works out a width from the text, icon, margins and frame, and raises the style's hint to it
 * where that is smaller.
 */
#include "widgets/PaddedPushButton.h"

#include <QStyle>

PaddedPushButton::PaddedPushButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

QSize PaddedPushButton::sizeHint() const
{
    const QSize base = QPushButton::sizeHint();
    if (text().isEmpty())
        return base;
    // Height 0 leaves the style's height as it is.
    return base.expandedTo(QSize(paddedTextWidth(), 0));
}

int PaddedPushButton::paddedTextWidth(int margins) const
{
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    int content = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    if (!icon().isNull())
        content += iconSize().width() + margin;
    // Text 100 wide, margin 6, frame 1: 100 + 2 * (2 * 6 + 1) = 126.
    return content + 2 * (margins * margin + frame);
}

QSize PaddedPushButton::minimumSizeHint() const
{
    return sizeHint();
}
