#include "app/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this, a product of points and the ratio counts as the whole number it is meant to be.
constexpr double kSlack = 1e-9;

} // namespace

int WindowPlacement::roomInPoints(int available, int frame, double devicePixelRatio)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const int pixels =
        int(std::ceil((available - 0.5) * ratio - kSlack)) - int(std::ceil(frame * ratio - kSlack));
    return int(std::floor(pixels / ratio + kSlack));
}

bool WindowPlacement::isAsPlaced(QSize placed, QSize now, const QMargins &frame)
{
    const auto within = [](int placedSide, int nowSide, int frameSide) {
        return nowSide <= placedSide && placedSide - nowSide <= frameSide;
    };
    return within(placed.width(), now.width(), frame.left() + frame.right()) &&
           within(placed.height(), now.height(), frame.top() + frame.bottom());
}

QRect WindowPlacement::contentGeometry(QSize preferred, QSize minimum, const QRect &available,
                                       const QMargins &frame, double devicePixelRatio)
{
    const QSize room(roomInPoints(available.width(), frame.left() + frame.right(), devicePixelRatio),
                     roomInPoints(available.height(), frame.top() + frame.bottom(), devicePixelRatio));
    const QSize size = preferred.boundedTo(room).expandedTo(minimum);
    const QSize outer = size.grownBy(frame);
    // A window larger than the screen keeps its title bar in view.
    const QPoint corner =
        available.topLeft() + QPoint(std::max(0, (available.width() - outer.width()) / 2),
                                     std::max(0, (available.height() - outer.height()) / 2));
    return {corner + QPoint(frame.left(), frame.top()), size};
}
