#include "app/Appearance.h"
#include "canvas/PDFKitView.h"
#include "document/DocumentTab.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "support/PageViewTesting.h"
#include "widgets/ContrastStyle.h"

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
    // Fusion, through the style that draws check boxes and radio buttons to stand out.
    const auto *style = qobject_cast<ContrastStyle *>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name().toLower(), QStringLiteral("fusion"));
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

// Around the page of an open document the canvas takes the dark window colour as soon as the
// appearance turns dark, and the light one back.
TEST_F(AppearanceTest, AnOpenCanvasRecoloursAroundThePage)
{
    applyAppearance(AppearanceMode::light);
    DocumentTab tab(platform::PdfDocument::fromData(testsupport::numberedPages(1)), std::nullopt);
    PDFKitView canvas;
    canvas.resize(900, 700);
    canvas.bindTab(&tab);
    canvas.show();
    QCoreApplication::processEvents();
    platform::PdfView *view = canvas.pdfView();
    const QPoint margin = view->viewport()->mapTo(&canvas, QPoint(2, 2));
    ASSERT_FALSE(view->pageRect(0).contains(QPointF(2, 2)));
    const auto around = [&] {
        QCoreApplication::processEvents();
        return canvas.grab().toImage().pixelColor(margin);
    };
    EXPECT_GT(around().lightness(), 200);

    applyAppearance(AppearanceMode::dark);
    EXPECT_EQ(around(), window());
    EXPECT_LT(around().lightness(), 100);

    applyAppearance(AppearanceMode::light);
    EXPECT_EQ(around(), window());
    EXPECT_GT(around().lightness(), 200);
}
