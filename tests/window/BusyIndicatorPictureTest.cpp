// The busy indicator copied from a shared picture of its frame looks as drawn stroke by stroke,
// wherever its centre falls within a pixel and at each pixel ratio.
#include "widgets/BusyIndicator.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

QImage busyCanvas(double ratio)
{
    QImage image(QSize(60, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(246, 246, 243));
    return image;
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

TEST(BusyIndicatorPicture, LooksAsDrawnStrokeByStroke)
{
    const QColor grey(120, 120, 128, 200);
    for (const double ratio : {1.0, 1.5, 2.0}) {
        for (const QPointF &centre : {QPointF(30, 30), QPointF(30.5, 29.5), QPointF(21.3, 33.8)}) {
            for (const int phase : {0, 7}) {
                SCOPED_TRACE(std::to_string(ratio) + "x at " + std::to_string(centre.x()) + "," +
                             std::to_string(centre.y()) + " phase " + std::to_string(phase));
                QImage drawn = busyCanvas(ratio);
                QImage copied = busyCanvas(ratio);
                {
                    QPainter painter(&drawn);
                    painter.translate(3, 2); // as a card paints inside its frame
                    paintBusySpokes(painter, centre, 22, phase, grey);
                }
                for (int twice = 0; twice < 2; ++twice) { // drawn into the picture, then from it
                    copied = busyCanvas(ratio);
                    QPainter painter(&copied);
                    painter.translate(3, 2);
                    paintBusyIndicator(painter, centre, 22, phase, grey);
                }
                // Blending a picture rounds once more than stroking onto the page.
                EXPECT_LE(largestDifference(copied, drawn), 2);
                EXPECT_NE(copied, busyCanvas(ratio));
            }
        }
    }
}

// An indicator away from its window's corner draws in its own rectangle, whether the window is
// painted on screen or grabbed: nothing of it lies outside, and its spokes show inside.
TEST(BusyIndicatorPicture, AnIndicatorInsideAWindowDrawsInItsOwnRectangle)
{
    for (const QPoint &at : {QPoint(0, 0), QPoint(37, 41), QPoint(120, 9)}) {
        SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
        QWidget window;
        window.resize(200, 120);
        window.setAutoFillBackground(true);
        auto *indicator = new BusyIndicator(16, &window);
        indicator->move(at);
        window.show();
        const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const qreal ratio = picture.devicePixelRatio();
        const QRgb background = window.palette().color(QPalette::Window).rgb();
        const QRect own(QPointF(QPointF(at) * ratio).toPoint(), QSize(16, 16) * ratio);
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixel(x, y) != background)
                    ++(own.contains(x, y) ? inside : outside);
            }
        }
        EXPECT_GT(inside, own.width() * own.height() / 10);
        EXPECT_EQ(outside, 0);
    }
}
