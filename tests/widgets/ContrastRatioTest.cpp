// The nearest colour that reaches a contrast, swept over hues, saturations and lightnesses, light
// and dark backgrounds and the ratios the interface asks for: it reaches the ratio wherever that
// can be reached, keeps the hue, and goes no further than it must.
#include "widgets/ContrastRatio.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

struct Backgrounds {
    const char *name;
    QList<QColor> colors;
};

const Backgrounds kBackgrounds[] = {
    {"light window and field", {QColor(0xef, 0xef, 0xef), QColor(0xff, 0xff, 0xff)}},
    {"dark window and field", {QColor(0x35, 0x35, 0x35), QColor(0x24, 0x24, 0x24)}},
    {"white text", {QColor(Qt::white)}},
    {"mid grey", {QColor(0x80, 0x80, 0x80)}},
};

} // namespace

TEST(ContrastRatio, TheNearestColourThatReachesARatio)
{
    for (const Backgrounds &backgrounds : kBackgrounds) {
        for (const double ratio : {kControlContrast, kReadableContrast, kReadableContrastAim}) {
            for (int hue = 0; hue < 360; hue += 15) {
                for (const double saturation : {0.0, 0.5, 1.0}) {
                    for (int step = 0; step <= 20; ++step) {
                        const QColor color = QColor::fromHslF(float(hue) / 360, float(saturation), float(step) / 20);
                        SCOPED_TRACE(testing::Message() << backgrounds.name << ", ratio " << ratio << ", "
                                                        << color.name().toStdString());
                        const QColor found = withContrast(color, backgrounds.colors, ratio);
                        if (leastContrast(color, backgrounds.colors) >= ratio) {
                            EXPECT_EQ(found, color);
                            continue;
                        }
                        // Black or white reach it on these backgrounds, so the colour does too.
                        ASSERT_GE(leastContrast(found, backgrounds.colors), ratio);
                        if (saturation > 0 && found.toHsl().hslSaturationF() > 0.01f &&
                            found.lightnessF() > 0.02f && found.lightnessF() < 0.98f) {
                            EXPECT_NEAR(found.toHsl().hslHueF() * 360, hue, 2.5);
                        }
                        // A step back toward the colour's own lightness no longer reads.
                        const double back = found.toHsl().lightnessF() < color.toHsl().lightnessF() ? 0.01 : -0.01;
                        const QColor closer = QColor::fromHslF(std::max(0.0f, found.toHsl().hslHueF()),
                                                               found.toHsl().hslSaturationF(),
                                                               float(found.toHsl().lightnessF() + back));
                        EXPECT_LT(leastContrast(closer, backgrounds.colors), ratio + 0.2);
                    }
                }
            }
        }
    }
}

TEST(ContrastRatio, AColourDrawnWithAlphaIsJudgedAsItShows)
{
    const QList<QColor> light{QColor(0xef, 0xef, 0xef)};
    QColor half(0x80, 0x80, 0x80);
    half.setAlphaF(0.6f);
    EXPECT_LT(leastContrast(half, light), kReadableContrast);
    const QColor found = withContrast(half, light, kReadableContrast);
    EXPECT_FLOAT_EQ(found.alphaF(), half.alphaF());
    EXPECT_GE(leastContrast(found, light), kReadableContrast);

    // Too faint for any shade to reach it: the one that comes closest, black.
    QColor faint(0x80, 0x80, 0x80);
    faint.setAlphaF(0.3f);
    const QColor closest = withContrast(faint, light, kReadableContrast);
    EXPECT_EQ(closest.rgb(), QColor(Qt::black).rgb());
    EXPECT_FLOAT_EQ(closest.alphaF(), faint.alphaF());
}
