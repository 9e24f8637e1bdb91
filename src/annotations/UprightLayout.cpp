#include "annotations/UprightLayout.h"

#include "platform/pdf/PageRotation.h"

#include <cmath>

namespace UprightLayout {

QTransform toPage(int rotation, QPointF pivot)
{
    // Page space runs y up, so Qt's turn by a positive angle is counterclockwise there: the page
    // is shown turned clockwise, and what stands upright on it turns back the other way. Qt makes
    // quarter turns exact.
    return QTransform::fromTranslate(-pivot.x(), -pivot.y()) *
           QTransform().rotate(platform::shownRotation(rotation)) *
           QTransform::fromTranslate(pivot.x(), pivot.y());
}

QRectF rectOnPage(const QRectF &shown, int rotation, QPointF pivot)
{
    return toPage(rotation, pivot).mapRect(shown.normalized());
}

QRectF frame(const QRectF &pageRect, int rotation)
{
    const QRectF r = pageRect.normalized();
    return toPage(rotation, r.center()).inverted().mapRect(r);
}

int rotationOf(const QTransform &toPage)
{
    // Where the drawing's x axis runs in page space, counterclockwise from the page's.
    return platform::shownRotation(int(std::lround(std::atan2(toPage.m12(), toPage.m11()) * 180 / M_PI)));
}

} // namespace UprightLayout
