// In the dark appearance every text reads at 4.5:1 or better on what it stands on, measured in a
// picture of the window: the menus' titles, the field tool row's hint (secondary text) and the
// sidebar's hint (tertiary text), whether the window opened dark or turned dark later.
#include "TextContrast.h"
#include "app/Appearance.h"
#include "app/DocumentWindow.h"
#include "app/MirvoApp.h"
#include "document/AppState.h"
#include "settings/SettingsStore.h"
#include "signing/FieldToolRow.h"
#include "support/MinimalPdf.h"
#include "support/WaitLimit.h"
#include "window/PageSidebar.h"
#include "window/ThumbnailListView.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using textcontrast::measuredContrast;
using textcontrast::pictureArea;

class ReadableInTheDark : public ::testing::TestWithParam<bool> {
protected:
    // Each case starts from the system's palette, whatever ran before it.
    void SetUp() override { applyAppearance(AppearanceMode::system); }
    void TearDown() override
    {
        SettingsStore::shared().setAppearanceMode(AppearanceMode::system);
        applyAppearance(AppearanceMode::system);
    }

    QTemporaryDir dir;
};

} // namespace

// The parameter: whether the window opens in the dark (else it opens light and turns dark).
TEST_P(ReadableInTheDark, TheMenusAndTheHintsOfTheSigningScreen)
{
    const bool opensDark = GetParam();
    SettingsStore &settings = SettingsStore::shared();
    settings.setAppearanceMode(opensDark ? AppearanceMode::dark : AppearanceMode::light);
    MirvoApp app;
    DocumentWindow &window = app.documentWindow();
    // Opened dark, the window is dark from its first picture on: the palette change that posted
    // events would bring to widgets made before it may come after the first one.
    if (opensDark) {
        EXPECT_LT(window.palette().color(QPalette::Window).lightness(), 100);
        EXPECT_LT(window.menuBar()->palette().color(QPalette::Window).lightness(), 100);
    }
    app.showDocumentWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kWaitLimitMs));
    const QString path = dir.filePath(QStringLiteral("Avtal.pdf"));
    ASSERT_TRUE(testsupport::writeMinimalPdf(path));
    app.appState().open(QUrl::fromLocalFile(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.appState().activeTab() != nullptr; }, testsupport::kWaitLimitMs));
    app.appState().setActiveTool(ActiveTool::fields);
    if (!opensDark)
        settings.setAppearanceMode(AppearanceMode::dark);

    FieldToolRow *row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            row = window.findChild<FieldToolRow *>();
            return row && row->noPartiesText()->isVisible();
        },
        testsupport::kWaitLimitMs));
    PageSidebar *sidebar = window.findChild<PageSidebar *>();
    ASSERT_NE(sidebar, nullptr);
    QLabel *sidebarHint = sidebar->thumbnails()->hint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebarHint->isVisible(); }, testsupport::kWaitLimitMs));
    // New palettes reach existing widgets through posted events.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    ASSERT_LT(window.palette().color(QPalette::Window).lightness(), 100);

    const QPixmap grabbed = window.grab();
    const QImage picture = grabbed.toImage();
    const double scale = grabbed.devicePixelRatio();
    const auto contrastOf = [&](const QWidget &widget) {
        return measuredContrast(picture, pictureArea(widget, window, scale));
    };
    EXPECT_GE(contrastOf(*row->noPartiesText()), kReadableContrast);
    EXPECT_GE(contrastOf(*sidebarHint), kReadableContrast);

    QMenuBar *bar = window.menuBar();
    ASSERT_FALSE(bar->actions().isEmpty());
    const QRect barArea = pictureArea(*bar, window, scale);
    for (QAction *menu : bar->actions()) {
        const QRect title = bar->actionGeometry(menu);
        const QRect area(barArea.topLeft() + QPoint(int(title.left() * scale), int(title.top() * scale)),
                         QSize(int(title.width() * scale), int(title.height() * scale)));
        EXPECT_GE(measuredContrast(picture, area), kReadableContrast) << menu->text().toStdString();
        // The bar stands on the window's own dark colour, not a light one.
        EXPECT_LT(QColor(picture.pixel(area.left() + 1, area.top() + 1)).lightness(), 100)
            << menu->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(OpenedDarkOrTurnedDark, ReadableInTheDark, ::testing::Bool());
