#include "app/WindowPlacement.h"

#include <algorithm>

QRect WindowPlacement::contentGeometry(QSize preferred, QSize minimum, const QRect &available,
                                       const QMargins &frame)
{
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    const QSize size = preferred.boundedTo(room).expandedTo(minimum);
    const QSize outer = size.grownBy(frame);
    // A window larger than the screen keeps its title bar in view.
    const QPoint corner =
        available.topLeft() + QPoint(std::max(0, (available.width() - outer.width()) / 2),
                                     std::max(0, (available.height() - outer.height()) / 2));
    return {corner + QPoint(frame.left(), frame.top()), size};
}
