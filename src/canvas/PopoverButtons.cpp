/*
 * Enlarges a row of popover buttons in one pass, each button's left edge setting the right edge of
 * the next.
 */
#include "canvas/PopoverButtons.h"

#include "widgets/PaddedPushButton.h"

#include <algorithm>

void fitPopoverButtons(const QList<PaddedPushButton *> &rightToLeft, int gap)
{
    if (rightToLeft.isEmpty())
        return;
    int right = rightToLeft.first()->geometry().right() + 1;
    for (PaddedPushButton *button : rightToLeft) {
        const QRect frame = button->geometry();
        const int roomAbove = button->parentWidget() ? button->parentWidget()->height() : frame.height();
        // Small buttons: one margin on each side, as a popover's small bezels have.
        const int width = std::max(frame.width(), button->paddedTextWidth(1));
        const int height = std::min(std::max(frame.height(), button->sizeHint().height()), roomAbove);
        // Growth keeps the middle: top 10 and height 20 give centre 19, so at height 28 the top is
        // 19 + 1 - 14 = 6, then clamped into the parent.
        const int top = std::clamp(frame.center().y() + 1 - height / 2, 0, std::max(0, roomAbove - height));
        button->setGeometry(right - width, top, width, height);
        right -= width + gap;
    }
}
