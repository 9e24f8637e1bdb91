#include "app/Appearance.h"
#include "app/SettingsStore.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class AppearanceTest : public ::testing::Test {
protected:
    // The application's palette under Fusion before any appearance was applied.
    static void SetUpTestSuite()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        s_before = new QPalette(QApplication::palette());
    }
    static void TearDownTestSuite()
    {
        applyAppearance(AppearanceMode::system);
        delete s_before;
        s_before = nullptr;
    }

    static QColor window() { return QApplication::palette().color(QPalette::Window); }
    static QColor windowText() { return QApplication::palette().color(QPalette::WindowText); }

    static QPalette *s_before;
};

QPalette *AppearanceTest::s_before = nullptr;

} // namespace

TEST_F(AppearanceTest, EachModeSetsItsPaletteUnderFusion)
{
    applyAppearance(AppearanceMode::dark);
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_LT(window().lightness(), 100);
    EXPECT_GT(windowText().lightness(), 180);

    applyAppearance(AppearanceMode::light);
    EXPECT_GT(window().lightness(), 200);
    EXPECT_LT(windowText().lightness(), 80);

    applyAppearance(AppearanceMode::dark);
    applyAppearance(AppearanceMode::system);
    EXPECT_TRUE(QApplication::palette() == *s_before);
}

TEST_F(AppearanceTest, AChangedSettingRecoloursOpenWindowsAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        SettingsStore first(path);
        first.setAppearanceMode(AppearanceMode::dark);
    }
    SettingsStore store(path);
    QWidget widget;
    widget.show();
    // Qt hands the new palette to existing widgets through posted events.
    const auto widgetWindow = [&widget] {
        QCoreApplication::processEvents();
        return widget.palette().color(QPalette::Window);
    };

    followAppearance(store);
    EXPECT_LT(window().lightness(), 100) << "the stored mode applies at once";
    EXPECT_LT(widgetWindow().lightness(), 100);

    store.setAppearanceMode(AppearanceMode::light);
    EXPECT_GT(window().lightness(), 200);
    EXPECT_GT(widgetWindow().lightness(), 200);
    EXPECT_FALSE(QApplication::palette() == *s_before) << "the light palette is our own";

    store.setAppearanceMode(AppearanceMode::system);
    EXPECT_TRUE(QApplication::palette() == *s_before);
    EXPECT_EQ(widgetWindow(), s_before->color(QPalette::Window));

    store.setAppearanceMode(AppearanceMode::dark);
    EXPECT_LT(widgetWindow().lightness(), 100);
}
