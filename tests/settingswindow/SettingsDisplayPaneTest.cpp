/*
 * Checks the display and annotation panes against a settings store in both directions. Moving a
 * control has to reach the file, which a second store reads back, and changing the store has to
 * move the controls and labels. Both sliders work in whole steps while the store keeps fractions,
 * so much of the checking concerns the conversion between them, its limits and the values that
 * fall between two steps.
 */
#include "SettingsPaneTestSupport.h"

#include "settingswindow/AnnotationsSettingsPane.h"
#include "settingswindow/DisplaySettingsPane.h"
#include "widgets/ColorWell.h"

#include <QLabel>
#include <QRadioButton>
#include <QSlider>

namespace {

using SettingsDisplayPaneTest = SettingsPaneTestBase;
using SettingsAnnotationsPaneTest = SettingsPaneTestBase;

} // namespace

TEST_F(SettingsDisplayPaneTest, DefaultsShowContinuousAtFullSize)
{
    DisplaySettingsPane pane(m_store);
    EXPECT_EQ(pane.viewModeButton(ViewMode::scroll)->text(), QStringLiteral("Kontinuerlig"));
    EXPECT_EQ(pane.viewModeButton(ViewMode::grid)->text(), QStringLiteral("Sidöversikt"));
    EXPECT_TRUE(pane.viewModeButton(ViewMode::scroll)->isChecked());
    EXPECT_FALSE(pane.viewModeButton(ViewMode::grid)->isChecked());
    EXPECT_EQ(pane.zoomLabel()->text(), QStringLiteral("100%"));
    // Loading the pane writes no zoom: the canvas fits new pages while the key is absent.
    EXPECT_FALSE(m_store.hasDefaultZoom());
}

TEST_F(SettingsDisplayPaneTest, ControlsWriteTheirSettings)
{
    DisplaySettingsPane pane(m_store);
    pane.viewModeButton(ViewMode::grid)->click();
    QSlider *zoom = pane.zoomSlider();
    // One slider step is a quarter of full size, so position 7 is 7 × 25 % = 175 %, stored as
    // 1.75.
    zoom->setValue(7);
    EXPECT_EQ(pane.zoomLabel()->text(), QStringLiteral("175%"));
    const auto stored = reread();
    EXPECT_EQ(stored->defaultViewMode(), ViewMode::grid);
    EXPECT_DOUBLE_EQ(stored->defaultZoom(), 1.75);

    // 25 % to 400 %, nothing between the quarters.
    const struct {
        // The slider's range is 1 to 16, and positions outside it are clamped: -5 becomes 1 and 40
        // becomes 16. The rows run on one slider in this order, so the second and fourth leave its
        // value unchanged and check that the setting stays as it was.
        int position;
        double zoom;
        const char *text;
    } cases[] = {{-5, 0.25, "25%"}, {1, 0.25, "25%"}, {16, 4.0, "400%"}, {40, 4.0, "400%"}, {4, 1.0, "100%"}};
    for (const auto &c : cases) {
        zoom->setValue(c.position);
        EXPECT_DOUBLE_EQ(reread()->defaultZoom(), c.zoom) << c.position;
        EXPECT_EQ(pane.zoomLabel()->text(), QString::fromLatin1(c.text)) << c.position;
    }
}

TEST_F(SettingsDisplayPaneTest, FollowsTheStore)
{
    DisplaySettingsPane pane(m_store);
    m_store.setDefaultViewMode(ViewMode::grid);
    m_store.setDefaultZoom(2.5);
    EXPECT_TRUE(pane.viewModeButton(ViewMode::grid)->isChecked());
    // 2.5 divided by 0.25 is position 10.
    EXPECT_EQ(pane.zoomSlider()->value(), 10);
    EXPECT_EQ(pane.zoomLabel()->text(), QStringLiteral("250%"));
    // Showing a stored value never writes one back.
    m_store.setDefaultZoom(0.3);
    // 0.3 lies between positions 1 (0.25) and 2 (0.5), so the label has to come from the stored
    // value and not from the slider.
    EXPECT_EQ(pane.zoomLabel()->text(), QStringLiteral("30%"));
    // If the slider's own move to a whole step were written back, the file would now hold a
    // quarter step instead of 0.3.
    EXPECT_DOUBLE_EQ(reread()->defaultZoom(), 0.3);
}

TEST_F(SettingsAnnotationsPaneTest, DefaultsAndWrites)
{
    AnnotationsSettingsPane pane(m_store);
    EXPECT_EQ(pane.opacityLabel()->text(), QStringLiteral("40%"));
    // A step is 5 %, so the default of 40 % is position 8.
    EXPECT_EQ(pane.opacitySlider()->value(), 8);
    EXPECT_EQ(pane.highlightWell()->color(), SettingsStore::systemYellow());
    EXPECT_EQ(pane.underlineWell()->color(), SettingsStore::systemBlue());
    EXPECT_EQ(pane.strikethroughWell()->color(), SettingsStore::systemRed());

    // The wells give no choice of opacity: a picked colour is stored opaque.
    pane.highlightWell()->pick(QColor(10, 200, 30, 80));
    pane.underlineWell()->pick(QColor(1, 2, 3));
    pane.strikethroughWell()->pick(QColor(250, 0, 250));
    pane.opacitySlider()->setValue(13);
    EXPECT_EQ(pane.opacityLabel()->text(), QStringLiteral("65%"));

    const auto stored = reread();
    // QColor compares alpha as well, so this fails if the picked alpha of 80 is kept instead of
    // 255.
    EXPECT_EQ(stored->highlightColor(), QColor(10, 200, 30));
    EXPECT_EQ(stored->underlineColor(), QColor(1, 2, 3));
    EXPECT_EQ(stored->strikethroughColor(), QColor(250, 0, 250));
    EXPECT_DOUBLE_EQ(stored->highlightOpacity(), 0.65);

    // 10 % to 100 %.
    pane.opacitySlider()->setValue(0);
    // Position 0 is below the range and stops at 2, which is 2 × 5 % = 10 %.
    EXPECT_DOUBLE_EQ(reread()->highlightOpacity(), 0.1);
    pane.opacitySlider()->setValue(25);
    // Position 25 stops at 20, which is 20 × 5 % = 100 %.
    EXPECT_DOUBLE_EQ(reread()->highlightOpacity(), 1.0);
    EXPECT_EQ(pane.opacityLabel()->text(), QStringLiteral("100%"));
}

TEST_F(SettingsAnnotationsPaneTest, FollowsTheStore)
{
    AnnotationsSettingsPane pane(m_store);
    m_store.setUnderlineColor(QColor(9, 9, 9));
    m_store.setHighlightOpacity(0.55);
    EXPECT_EQ(pane.underlineWell()->color(), QColor(9, 9, 9));
    // 0.55 is 11 steps of 5 %.
    EXPECT_EQ(pane.opacitySlider()->value(), 11);
    EXPECT_EQ(pane.opacityLabel()->text(), QStringLiteral("55%"));
}
