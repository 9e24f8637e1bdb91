// The tool-options row: its icon buttons (which the tool settings show, which one looks selected),
// its colour section (which tool's colour it shows, and the swatch opening that tool's palette)
// and the hint or stamp chooser shown in that section's place.
#include "window/ToolOptionsRow.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "document/PdfFileOpening.h"
#include "document/SystemColor.h"
#include "settings/SettingsStore.h"
#include "support/FakeStylableAnnotation.h"
#include "support/PageViewTesting.h"
#include "widgets/ElidedLabel.h"
#include "window/ColorButton.h"
#include "window/ColorSwatch.h"
#include "window/HighlightPaletteControls.h"
#include "window/ShapePaletteControls.h"
#include "window/StampPaletteControls.h"
#include "window/ToolBarButton.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct ToolOptionsRowColour : ::testing::Test {
    ToolOptionsRowColour()
        : tab(new DocumentTab(
              OpenedPdfFile{platform::PdfDocument::fromData(testsupport::numberedPages(1)), nullptr, false},
              std::nullopt))
    {
        row = std::make_unique<ToolOptionsRow>(state, settings, *tab);
        row->show();
    }
    bool colorShown() const { return row->colorButton()->isVisible(); }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    AppState state;
    std::unique_ptr<DocumentTab> tab;
    std::unique_ptr<ToolOptionsRow> row;
};

} // namespace

TEST_F(ToolOptionsRowColour, ColourSectionFollowsTheToolAndTheSelection)
{
    AnnotationManagerViewModel &model = tab->annotationViewModel();
    state.setActiveTool(ActiveTool::select);
    EXPECT_FALSE(colorShown());

    const std::pair<ActiveTool, bool> shownFor[] = {
        {ActiveTool::markup, true},        {ActiveTool::highlight, true}, {ActiveTool::underline, true},
        {ActiveTool::strikethrough, true}, {ActiveTool::addText, true},   {ActiveTool::shape, true},
        {ActiveTool::text, false},         {ActiveTool::editText, false}, {ActiveTool::stamp, false},
        {ActiveTool::signature, false}};
    for (const auto &[tool, shown] : shownFor) {
        state.setActiveTool(tool);
        ASSERT_EQ(state.activeTool(), tool);
        EXPECT_EQ(colorShown(), shown) << displayTitle(tool).toStdString();
    }

    state.setActiveTool(ActiveTool::markup);
    model.setMarkupSubtool(MarkupSubtool::underline);
    EXPECT_EQ(row->colorButton()->color(), model.underlineColor());
    model.setUnderlineColor(QColor(1, 2, 3));
    EXPECT_EQ(row->colorButton()->color(), QColor(1, 2, 3));

    // With the select tool: a selected square shows the shape stroke; other kinds show nothing.
    state.setActiveTool(ActiveTool::select);
    auto square = std::make_shared<testsupport::FakeAnnotation>();
    square->stroke = SystemColor::blue();
    model.loadStyle(square);
    EXPECT_TRUE(colorShown());
    EXPECT_EQ(row->colorButton()->color(), SystemColor::blue());
    auto note = std::make_shared<testsupport::FakeAnnotation>();
    note->kind = "Text";
    model.setSelectedAnnotation(note);
    EXPECT_FALSE(colorShown());
}

TEST_F(ToolOptionsRowColour, SwatchOpensThePaletteOfTheTool)
{
    state.setActiveTool(ActiveTool::highlight);
    ColorButton *button = row->colorButton();
    EXPECT_EQ(button->toolTip(), "Färg");
    EXPECT_FALSE(button->isPresented());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->isPresented());
    auto *palette = button->popup()->findChild<HighlightPaletteControls *>();
    ASSERT_NE(palette, nullptr);
    QTest::mouseClick(palette->swatches()[5], Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(tab->annotationViewModel().highlightColor(), SystemColor::purple());
    EXPECT_EQ(button->color(), SystemColor::purple());

    // A click elsewhere closes it.
    QTest::mouseClick(button->popup()->windowHandle(), Qt::LeftButton, {}, QPoint(-20, -20));
    QApplication::processEvents();
    EXPECT_FALSE(button->isPresented());
}

// With a square selected the swatch offers the shape palette, and a stroke there restyles it.
TEST_F(ToolOptionsRowColour, ShapePaletteFromTheSwatchRestylesTheSelectedShape)
{
    state.setActiveTool(ActiveTool::select);
    auto square = std::make_shared<testsupport::FakeAnnotation>();
    tab->annotationViewModel().loadStyle(square);
    QTest::mouseClick(row->colorButton(), Qt::LeftButton);
    ASSERT_TRUE(row->colorButton()->isPresented());
    auto *palette = row->colorButton()->popup()->findChild<ShapePaletteControls *>();
    ASSERT_NE(palette, nullptr);
    QTest::mouseClick(palette->strokeSwatches()[2], Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(square->stroke, SystemColor::green());
    EXPECT_EQ(row->colorButton()->color(), SystemColor::green());
}

TEST_F(ToolOptionsRowColour, IconButtonsInAFixedOrderWithTheActiveToolSelected)
{
    const QList<ActiveTool> expected{ActiveTool::select,        ActiveTool::highlight, ActiveTool::underline,
                                     ActiveTool::strikethrough, ActiveTool::text,      ActiveTool::addText,
                                     ActiveTool::editText,      ActiveTool::shape,     ActiveTool::stamp,
                                     ActiveTool::signature};
    EXPECT_EQ(ToolOptionsRow::rowTools(), expected);
    for (ActiveTool tool : {ActiveTool::markup, ActiveTool::fields})
        EXPECT_EQ(row->button(tool), nullptr) << displayTitle(tool).toStdString();
    // Left to right in that order, icons only, each named by its tool; the stamp is not ticked in
    // the default settings, so nine show.
    int left = -1;
    int shown = 0;
    for (ActiveTool tool : expected) {
        ToolBarButton *button = row->button(tool);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), tool != ActiveTool::stamp) << displayTitle(tool).toStdString();
        if (button->isVisible()) {
            ++shown;
            EXPECT_GT(button->x(), left);
            left = button->x();
        }
        EXPECT_FALSE(button->showsTitle());
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_EQ(button->toolTip(), displayTitle(tool));
        EXPECT_EQ(button->accessibleName(), displayTitle(tool));
    }
    EXPECT_EQ(shown, 9);
    EXPECT_EQ(row->height(), 38);

    // Select with nothing selected: only select looks selected, no swatch.
    state.setActiveTool(ActiveTool::select);
    for (ActiveTool tool : expected)
        EXPECT_EQ(row->button(tool)->isSelected(), tool == ActiveTool::select);
    EXPECT_FALSE(colorShown());

    // A tool without a button: none looks selected.
    state.setActiveTool(ActiveTool::markup);
    for (ActiveTool tool : expected)
        EXPECT_FALSE(row->button(tool)->isSelected()) << displayTitle(tool).toStdString();

    // A click asks the window state; the button follows what it decided.
    QTest::mouseClick(row->button(ActiveTool::underline), Qt::LeftButton);
    EXPECT_EQ(state.activeTool(), ActiveTool::underline);
    EXPECT_TRUE(row->button(ActiveTool::underline)->isSelected());
    EXPECT_TRUE(state.isMarkupActive());

    // The fields tool takes the row's place: no buttons at all.
    state.setActiveTool(ActiveTool::fields);
    for (ActiveTool tool : expected)
        EXPECT_FALSE(row->button(tool)->isVisible());
    EXPECT_FALSE(colorShown());
    EXPECT_EQ(row->inlinePalette(), nullptr);
    EXPECT_EQ(row->height(), 0);
    state.setActiveTool(ActiveTool::select);
    EXPECT_TRUE(row->button(ActiveTool::select)->isVisible());
    EXPECT_FALSE(row->button(ActiveTool::stamp)->isVisible());
}

// The tool settings show and hide the buttons, at once and in rows made before the change;
// "Markering" stands for the three text-markup buttons.
TEST_F(ToolOptionsRowColour, TheButtonsFollowTheToolSettings)
{
    const auto shownTools = [this] {
        QList<ActiveTool> shown;
        for (ActiveTool tool : ToolOptionsRow::rowTools())
            if (row->button(tool)->isVisible())
                shown << tool;
        return shown;
    };
    const std::pair<QSet<ActiveTool>, QList<ActiveTool>> cases[] = {
        {SettingsStore::defaultVisibleTools() | QSet<ActiveTool>{ActiveTool::stamp},
         {ActiveTool::select, ActiveTool::highlight, ActiveTool::underline, ActiveTool::strikethrough,
          ActiveTool::text, ActiveTool::addText, ActiveTool::editText, ActiveTool::shape, ActiveTool::stamp,
          ActiveTool::signature}},
        {{ActiveTool::select, ActiveTool::stamp}, {ActiveTool::select, ActiveTool::stamp}},
        {{ActiveTool::markup, ActiveTool::signature},
         {ActiveTool::highlight, ActiveTool::underline, ActiveTool::strikethrough, ActiveTool::signature}},
        // Tools the settings pane never offers show no button of their own.
        {{ActiveTool::select, ActiveTool::highlight, ActiveTool::fields}, {ActiveTool::select}},
    };
    for (const auto &[visible, expected] : cases) {
        settings.setVisibleTools(visible);
        EXPECT_EQ(shownTools(), expected);
        ToolOptionsRow fresh(state, settings, *tab);
        for (ActiveTool tool : ToolOptionsRow::rowTools())
            EXPECT_EQ(fresh.button(tool)->isVisibleTo(&fresh), expected.contains(tool))
                << displayTitle(tool).toStdString();
    }

    // A hidden tool stays reachable (by its key): it is active with its button hidden, and the
    // row still shows its colour.
    settings.setVisibleTools({ActiveTool::select});
    state.setActiveTool(ActiveTool::shape);
    EXPECT_EQ(state.activeTool(), ActiveTool::shape);
    EXPECT_FALSE(row->button(ActiveTool::shape)->isVisible());
    EXPECT_TRUE(colorShown());
}

// Comment and signature show their one-line hint where other tools show their colour, the stamp
// its chooser; tools with a colour, select and text editing show nothing there.
TEST_F(ToolOptionsRowColour, HintOrStampChooserInPlaceOfTheColourSection)
{
    row->resize(1000, row->height());
    const std::pair<ActiveTool, QString> hints[] = {
        {ActiveTool::text, "Klicka på sidan för att lägga till en kommentar."},
        {ActiveTool::signature, "Klicka på sidan för att placera din namnteckning."}};
    for (const auto &[tool, hint] : hints) {
        state.setActiveTool(tool);
        QApplication::processEvents();
        auto *label = qobject_cast<ElidedLabel *>(row->inlinePalette());
        ASSERT_NE(label, nullptr) << displayTitle(tool).toStdString();
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), hint);
        EXPECT_FALSE(colorShown());
        // After the last button, whole at an ample width.
        EXPECT_GT(label->x(), row->button(ActiveTool::signature)->geometry().right());
        EXPECT_EQ(label->shownText(), hint);
        EXPECT_FALSE(row->paletteHasALineOfItsOwn());
        EXPECT_EQ(row->height(), 38);
    }
    // A row too narrow for the hint beside the buttons gives it a line of its own under them,
    // whole; the buttons stay where they were and the row grows by that line.
    state.setActiveTool(ActiveTool::text);
    const QRect lastButton = row->button(ActiveTool::signature)->geometry();
    const auto resized = [this](int width) {
        row->resize(width, row->height());
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    };
    resized(lastButton.right() + 80);
    auto *label = qobject_cast<ElidedLabel *>(row->inlinePalette());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(row->paletteHasALineOfItsOwn());
    EXPECT_EQ(label->shownText(), label->text());
    const QRect labelAt(label->mapTo(row.get(), QPoint()), label->size());
    EXPECT_GT(labelAt.top(), lastButton.bottom());
    EXPECT_TRUE(row->rect().contains(labelAt));
    EXPECT_GT(row->height(), 38);
    EXPECT_EQ(row->button(ActiveTool::signature)->geometry(), lastButton);
    // Narrower than the hint itself (a row in a window, which a window's least width does not
    // hold): cut with "…".
    {
        QWidget window;
        auto *inner = new ToolOptionsRow(state, settings, *tab, &window);
        window.show();
        inner->resize(label->sizeHint().width() / 2, inner->height());
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        auto *cut = qobject_cast<ElidedLabel *>(inner->inlinePalette());
        ASSERT_NE(cut, nullptr);
        EXPECT_TRUE(inner->paletteHasALineOfItsOwn());
        EXPECT_TRUE(cut->shownText().endsWith(QChar(0x2026))) << cut->shownText().toStdString();
        EXPECT_LE(cut->mapTo(inner, QPoint()).x() + cut->width(), inner->width());
    }
    // Wide again: back beside the buttons, the row one line high.
    resized(1000);
    EXPECT_FALSE(row->paletteHasALineOfItsOwn());
    EXPECT_EQ(label->shownText(), label->text());
    EXPECT_EQ(row->height(), 38);

    // The stamps: beside the buttons in a wide row; in a narrow one on a line of their own,
    // wrapped, every label whole, the line inside the row.
    state.setActiveTool(ActiveTool::stamp);
    auto *stamps = qobject_cast<StampPaletteControls *>(row->inlinePalette());
    ASSERT_NE(stamps, nullptr);
    EXPECT_TRUE(stamps->isVisible());
    EXPECT_FALSE(colorShown());
    resized(lastButton.right() + stamps->sizeHint().width() + 60);
    EXPECT_FALSE(row->paletteHasALineOfItsOwn());
    EXPECT_EQ(row->height(), 38);
    resized(lastButton.right() + 80);
    EXPECT_TRUE(row->paletteHasALineOfItsOwn());
    EXPECT_GT(row->height(), 2 * 38);
    for (QToolButton *stamp : stamps->stampButtons()) {
        const QRect at(stamp->mapTo(row.get(), QPoint()), stamp->size());
        EXPECT_TRUE(row->rect().contains(at)) << stamp->text().toStdString();
        EXPECT_GT(at.top(), lastButton.bottom());
        EXPECT_TRUE(stamp->toolTip().isEmpty()) << stamp->text().toStdString();
    }
    resized(1000);

    for (ActiveTool tool : {ActiveTool::select, ActiveTool::editText, ActiveTool::highlight,
                            ActiveTool::addText, ActiveTool::shape, ActiveTool::markup}) {
        state.setActiveTool(tool);
        EXPECT_EQ(row->inlinePalette(), nullptr) << displayTitle(tool).toStdString();
    }
}

TEST(ToolBarButton, IconOnlyButtonsAreAtLeast28By26AndClickableInTheirWholeRoundedArea)
{
    ToolBarButton button(QStringLiteral("Markera"), QStringLiteral("highlighter"), false);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    button.resize(button.sizeHint());
    button.show();
    EXPECT_GE(button.width(), 28);
    EXPECT_GE(button.height(), 26);
    EXPECT_EQ(button.toolTip(), "Markera");
    EXPECT_EQ(button.accessibleName(), "Markera");

    // Where no icon is drawn, inside the rounded corners: a click; in the very corner: none.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(3, button.height() / 2));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks, 1);

    // A click does not change the selected look: the caller sets it.
    EXPECT_FALSE(button.isSelected());
    button.setSelected(true);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_TRUE(button.isSelected());
    EXPECT_EQ(clicks, 2);

    ToolBarButton titled(QStringLiteral("Markera"), QStringLiteral("highlighter"), true);
    EXPECT_GT(titled.sizeHint().width(), button.sizeHint().width() + 16);
}

// Selected: a faint fill of the text colour over the whole rounded area; unselected: none.
TEST(ToolBarButton, OnlyTheSelectedLookHasAFill)
{
    ToolBarButton button(QStringLiteral("Markera"), QStringLiteral("highlighter"), false);
    button.resize(button.sizeHint());
    const auto fillAtEdge = [&] {
        QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        button.render(&image, {}, {}, QWidget::DrawChildren);
        return image.pixelColor(3, button.height() / 2);
    };
    EXPECT_EQ(fillAtEdge().alpha(), 0);
    button.setSelected(true);
    const QColor fill = fillAtEdge();
    EXPECT_NEAR(fill.alphaF(), 0.1, 0.02);
    EXPECT_EQ(fill.rgb() & 0xffffff, button.palette().color(QPalette::WindowText).rgb() & 0xffffff);
}

// A palette closed a moment ago does not count as open: the next click on the swatch opens one.
TEST_F(ToolOptionsRowColour, TheSwatchOpensAgainRightAfterItsPaletteClosed)
{
    state.setActiveTool(ActiveTool::underline);
    ColorButton *button = row->colorButton();
    button->click();
    ASSERT_TRUE(button->isPresented());
    button->popup()->close();
    EXPECT_FALSE(button->isPresented());
    button->click();
    EXPECT_TRUE(button->isPresented());
    button->click();
    EXPECT_FALSE(button->isPresented());
}
