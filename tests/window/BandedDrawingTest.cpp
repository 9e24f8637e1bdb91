// Images and scroll bars drawn a band at a time (to keep Qt's fills on the GUI thread) look
// exactly as drawn in one go.
#include "widgets/BandedImage.h"
#include "widgets/SteadyScrollBar.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A pattern with colour and transparency in every row, so any seam between bands shows.
QImage pattern(QSize size, double ratio)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(
                x, y, QColor((x * 7 + y * 3) % 256, (x * y) % 256, (y * 11) % 256, 128 + (x + y) % 128));
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage canvas(double ratio)
{
    QImage image(QSize(240, 400) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(240, 240, 235));
    return image;
}

} // namespace

TEST(BandedDrawing, AnImageInBandsHasTheSamePixels)
{
    struct Case {
        const char *name;
        QRectF target;
        bool rounded;
    };
    const std::vector<Case> cases = {
        {"at its own size", QRectF(6, 6, 178, 251), false},
        {"under a rounded clip", QRectF(6, 6, 178, 251), true},
        {"scaled down, off the pixel grid", QRectF(6.3, 7.6, 165.7, 234.4), true},
        {"scaled up", QRectF(2, 3, 230, 390), false},
    };
    for (const double ratio : {1.0, 2.0}) {
        const QImage image = pattern(QSize(178, 251) * ratio, ratio);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ratio > 1 ? " at 2x" : ""));
            QImage once = canvas(ratio);
            QImage banded = canvas(ratio);
            for (QImage *device : {&once, &banded}) {
                QPainter painter(device);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                if (c.rounded) {
                    QPainterPath path;
                    path.addRoundedRect(c.target, 4, 4);
                    painter.setClipPath(path);
                }
                if (device == &once)
                    painter.drawImage(c.target, image);
                else
                    drawImageInBands(painter, c.target, image);
            }
            EXPECT_EQ(banded, once);
        }
    }
}

// Fills cut into bands cover exactly the pixels of one fill, whatever their edges round to: the
// page view's paper, page edges and background.
TEST(BandedDrawing, AFillInBandsHasTheSamePixels)
{
    const std::vector<std::pair<const char *, QRectF>> cases = {
        {"whole pixels", QRectF(10, 10, 200, 380)},
        {"a page edge one pixel wide", QRectF(37, 4.5, 1, 391.25)},
        {"edges on half pixels", QRectF(10.5, 10.5, 200.5, 300.5)},
        {"edges off the grid", QRectF(3.3, 7.7, 150.45, 333.33)},
        {"short", QRectF(5, 5, 100, 40)},
    };
    for (const double ratio : {1.0, 1.5, 2.0}) {
        for (const QPointF &shift : {QPointF(0, 0), QPointF(0.25, 13.5)}) {
            for (const auto &[name, rect] : cases) {
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(ratio) + "x, shifted " +
                             std::to_string(shift.y()));
                QImage once = canvas(ratio);
                QImage banded = canvas(ratio);
                for (QImage *device : {&once, &banded}) {
                    QPainter painter(device);
                    painter.translate(shift);
                    if (device == &once)
                        painter.fillRect(rect, QColor(30, 90, 200));
                    else
                        fillRectInBands(painter, rect, QColor(30, 90, 200));
                }
                EXPECT_EQ(banded, once);
            }
        }
    }
}

// At rest (from the shared picture) and with its handle pressed (drawn anew).
TEST(BandedDrawing, AScrollBarInBandsHasTheSamePixels)
{
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        // Each inside a window, away from its corner, as a scroll area places them.
        QWidget plain;
        QWidget banded;
        std::vector<QScrollBar *> bars;
        for (QWidget *window : {&plain, &banded}) {
            QScrollBar *bar = window == &plain ? new QScrollBar(orientation, window)
                                               : new SteadyScrollBar(orientation, window);
            bars.push_back(bar);
            bar->setRange(0, 4000);
            bar->setPageStep(900);
            bar->setValue(1234);
            bar->setGeometry(
                QRect(QPoint(37, 23), orientation == Qt::Vertical ? QSize(14, 1000) : QSize(780, 14)));
            window->resize(840, 1050);
            window->show();
        }
        for (const bool pressed : {false, true}) {
            if (pressed) {
                for (QScrollBar *bar : bars) {
                    QStyleOptionSlider option;
                    option.initFrom(bar);
                    option.orientation = orientation;
                    option.minimum = bar->minimum();
                    option.maximum = bar->maximum();
                    option.sliderPosition = option.sliderValue = bar->value();
                    option.pageStep = bar->pageStep();
                    if (orientation == Qt::Horizontal)
                        option.state |= QStyle::State_Horizontal;
                    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                                      QStyle::SC_ScrollBarSlider, bar);
                    QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
                    ASSERT_TRUE(bar->isSliderDown());
                }
            }
            for (const double ratio : {1.0, 2.0}) {
                SCOPED_TRACE(std::string(orientation == Qt::Vertical ? "vertical" : "horizontal") +
                             (ratio > 1 ? " at 2x" : "") + (pressed ? " pressed" : ""));
                const auto rendered = [ratio](QWidget &bar) {
                    QImage image(bar.size() * ratio, QImage::Format_ARGB32_Premultiplied);
                    image.setDevicePixelRatio(ratio);
                    image.fill(QColor(240, 240, 235));
                    bar.render(&image);
                    return image;
                };
                const QImage expected = rendered(plain);
                EXPECT_EQ(rendered(banded), expected);
            }
        }
        for (QScrollBar *bar : bars)
            QTest::mouseRelease(bar, Qt::LeftButton);
    }
}
