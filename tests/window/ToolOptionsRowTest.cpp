// The tool-options row's colour section: which tool's colour it shows, and its swatch opening
// that tool's palette over the tab's tool state.
#include "window/ToolOptionsRow.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "document/PdfFileOpening.h"
#include "document/SystemColor.h"
#include "settings/SettingsStore.h"
#include "support/FakeStylableAnnotation.h"
#include "support/PageViewTesting.h"
#include "window/ColorButton.h"
#include "window/ColorSwatch.h"
#include "window/HighlightPaletteControls.h"
#include "window/ShapePaletteControls.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ToolOptionsRowColour : ::testing::Test {
    ToolOptionsRowColour()
        : tab(new DocumentTab(
              OpenedPdfFile{platform::PdfDocument::fromData(testsupport::numberedPages(1)), nullptr, false},
              std::nullopt))
    {
        row = std::make_unique<ToolOptionsRow>(state, SettingsStore::shared(), *tab);
        row->show();
    }
    bool colorShown() const { return row->colorButton()->isVisible(); }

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
