#include "platform/pdf/PageScan.h"

#include "platform/pdf/scan/ScanLines.h"

#include <cmath>

namespace platform {

namespace {

// Ends closer than this across an axis still run along it, as drawn rulings do.
constexpr double kStraight = 0.5;

// A direction of page space in the image's pixels.
QPointF inPixels(const QTransform &fromPage, QPointF direction)
{
    const QPointF d = fromPage.map(direction) - fromPage.map(QPointF(0, 0));
    const double length = std::hypot(d.x(), d.y());
    return length > 0 ? d / length : d;
}

} // namespace

std::vector<PdfRuling> PageScan::rulings(double slant) const
{
    std::vector<PdfRuling> found;
    if (isNull() || !m_toPage.isInvertible())
        return found;
    const QTransform fromPage = m_toPage.inverted();
    const QPointF along(std::cos(slant), std::sin(slant)), across(-std::sin(slant), std::cos(slant));
    QPointF a = inPixels(fromPage, along), b = inPixels(fromPage, across);
    // The image may lie turned on the page: its rows are whichever direction runs nearer its x.
    if (std::abs(a.x()) < std::abs(b.x()))
        std::swap(a, b);
    const double pointsPerPixel =
        std::sqrt(std::abs(m_toPage.m11() * m_toPage.m22() - m_toPage.m12() * m_toPage.m21()));
    if (pointsPerPixel <= 0 || m_em <= 0)
        return found;
    for (const detail::ScanLine &line : detail::linesOfScan(m_gray, a, b, m_em / pointsPerPixel)) {
        const QLineF onPage(m_toPage.map(line.from), m_toPage.map(line.to));
        const double width = line.width * pointsPerPixel;
        const double half = width / 2;
        const QPointF p = onPage.p1(), q = onPage.p2();
        const bool horizontal = std::abs(q.x() - p.x()) >= std::abs(q.y() - p.y());
        const bool straight = horizontal ? std::abs(q.y() - p.y()) < kStraight : std::abs(q.x() - p.x()) < kStraight;
        QRectF area;
        if (straight) {
            // Along its axis all the same: the area spans it so, through its middle.
            const QPointF middle = (p + q) / 2;
            area = horizontal ? QRectF(QPointF(std::min(p.x(), q.x()), middle.y() - half),
                                       QPointF(std::max(p.x(), q.x()), middle.y() + half))
                              : QRectF(QPointF(middle.x() - half, std::min(p.y(), q.y())),
                                       QPointF(middle.x() + half, std::max(p.y(), q.y())));
        } else {
            area = QRectF(p, q).normalized().adjusted(-half, -half, half, half);
        }
        if (slant == 0 && straight)
            found.emplace_back(area);
        else
            found.emplace_back(area, onPage, width, straight);
    }
    return found;
}

} // namespace platform
