// The annotation tool palettes: what each tool shows with its preset lists, what a click writes
// into the tab's tool state, and that only the shape palette restyles the selected annotation.
#include "document/AnnotationManagerViewModel.h"
#include "document/SystemColor.h"
#include "support/FakeStylableAnnotation.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ElidingToolButton.h"
#include "window/AddTextPaletteControls.h"
#include "window/AnnotationToolPaletteView.h"
#include "window/ColorSwatch.h"
#include "window/HighlightPaletteControls.h"
#include "window/MarkupPaletteControls.h"
#include "window/OpacitySlider.h"
#include "window/ShapePaletteControls.h"
#include "window/StampPaletteControls.h"
#include "window/StrikethroughPaletteControls.h"
#include "window/UnderlinePaletteControls.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace SystemColor;
using testsupport::FakeAnnotation;

namespace {

QList<QColor> colorsOf(const QList<ColorSwatch *> &swatches)
{
    QList<QColor> colors;
    for (ColorSwatch *s : swatches)
        colors << s->color();
    return colors;
}

// The index of the one selected swatch, -1 for none; -2 when more than one is selected.
int selectedIndex(const QList<ColorSwatch *> &swatches)
{
    int found = -1;
    for (int i = 0; i < swatches.size(); ++i)
        if (swatches[i]->isSelected())
            found = found == -1 ? i : -2;
    return found;
}

void tap(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

template <typename T> std::unique_ptr<T> paletteFor(ActiveTool tool, AnnotationManagerViewModel &model)
{
    QWidget *content = AnnotationToolPaletteView::paletteContent(tool, model);
    auto *palette = qobject_cast<T *>(content);
    EXPECT_NE(palette, nullptr);
    if (!palette)
        delete content;
    return std::unique_ptr<T>(palette);
}

} // namespace

TEST(ToolPalettes, EachToolsPresetColoursInOrder)
{
    AnnotationManagerViewModel model;
    EXPECT_EQ(colorsOf(paletteFor<MarkupPaletteControls>(ActiveTool::markup, model)->swatches()),
              (QList<QColor>{yellow(), green(), blue(), pink(), orange(), Qt::black}));
    EXPECT_EQ(colorsOf(paletteFor<HighlightPaletteControls>(ActiveTool::highlight, model)->swatches()),
              (QList<QColor>{yellow(), green(), blue(), pink(), orange(), purple()}));
    EXPECT_EQ(
        colorsOf(paletteFor<StrikethroughPaletteControls>(ActiveTool::strikethrough, model)->swatches()),
        (QList<QColor>{red(), orange(), blue(), green(), purple(), Qt::black}));
    EXPECT_EQ(colorsOf(paletteFor<UnderlinePaletteControls>(ActiveTool::underline, model)->swatches()),
              (QList<QColor>{blue(), red(), green(), orange(), purple(), Qt::black}));
    const auto addText = paletteFor<AddTextPaletteControls>(ActiveTool::addText, model);
    EXPECT_EQ(colorsOf(addText->swatches()), (QList<QColor>{Qt::black, red(), blue(), green(), Qt::white}));
    QStringList sizes;
    for (int i = 0; i < addText->sizeMenu()->count(); ++i)
        sizes << addText->sizeMenu()->itemText(i);
    EXPECT_EQ(sizes, (QStringList{"10", "12", "14", "16", "20", "24", "32"}));
    QStringList fonts;
    for (int i = 0; i < addText->fontMenu()->count(); ++i)
        fonts << addText->fontMenu()->itemText(i) + "=" + addText->fontMenu()->itemData(i).toString();
    EXPECT_EQ(fonts.mid(1), (QStringList{"Helvetica=Helvetica", "Times=Times-Roman", "Courier=Courier",
                                         "Georgia=Georgia", "Palatino=Palatino-Roman"}));
    EXPECT_TRUE(fonts[0].startsWith("System="));

    const auto shape = paletteFor<ShapePaletteControls>(ActiveTool::shape, model);
    EXPECT_EQ(colorsOf(shape->strokeSwatches()),
              (QList<QColor>{red(), blue(), green(), orange(), Qt::black, purple()}));
    EXPECT_EQ(colorsOf(shape->fillSwatches()), (QList<QColor>{yellow(), blue(), green(), Qt::white}));
    QStringList widths;
    for (int i = 0; i < shape->widthMenu()->count(); ++i)
        widths << shape->widthMenu()->itemText(i);
    EXPECT_EQ(widths, (QStringList{"1pt", "2pt", "3pt", "5pt", "8pt"}));
    EXPECT_EQ(shape->shapeTypeButton(ShapeType::rectangle)->toolTip(), "Rektangel");
    EXPECT_EQ(shape->shapeTypeButton(ShapeType::ellipse)->toolTip(), "Ellips");
    EXPECT_EQ(shape->shapeTypeButton(ShapeType::line)->toolTip(), "Linje");
}

TEST(ToolPalettes, HintsAndToolsWithoutAPalette)
{
    AnnotationManagerViewModel model;
    const std::pair<ActiveTool, QString> hints[] = {
        {ActiveTool::text, "Klicka på sidan för att lägga till en kommentar."},
        {ActiveTool::signature, "Klicka på sidan för att placera din namnteckning."}};
    for (const auto &[tool, hint] : hints) {
        std::unique_ptr<QWidget> content(AnnotationToolPaletteView::paletteContent(tool, model));
        auto *label = qobject_cast<ElidedLabel *>(content.get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), hint);
        // Cut with "…" where the row leaves it less than its width, whole where it fits.
        label->resize(label->sizeHint());
        EXPECT_EQ(label->shownText(), hint);
        label->resize(label->sizeHint().width() / 2, label->sizeHint().height());
        EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026)));
        EXPECT_TRUE(hint.startsWith(label->shownText().chopped(1)));
    }
    for (ActiveTool tool : {ActiveTool::select, ActiveTool::editText, ActiveTool::fields})
        EXPECT_EQ(AnnotationToolPaletteView::paletteContent(tool, model), nullptr);
}

// A new tab shows the start values: red stroke, no fill, width 2, rectangle; 16 and black for text.
TEST(ToolPalettes, StartValuesAreShownSelected)
{
    AnnotationManagerViewModel model;
    ShapePaletteControls shape(model);
    EXPECT_EQ(selectedIndex(shape.strokeSwatches()), 0);
    EXPECT_TRUE(shape.noFillSwatch()->isSelected());
    EXPECT_EQ(selectedIndex(shape.fillSwatches()), -1);
    EXPECT_EQ(shape.widthMenu()->currentText(), "2pt");
    EXPECT_TRUE(shape.shapeTypeButton(ShapeType::rectangle)->isChecked());
    EXPECT_FALSE(shape.shapeTypeButton(ShapeType::line)->isChecked());
    const auto addText = paletteFor<AddTextPaletteControls>(ActiveTool::addText, model);
    EXPECT_EQ(addText->sizeMenu()->currentText(), "16");
    EXPECT_EQ(addText->fontMenu()->currentText(), "System");
    EXPECT_EQ(selectedIndex(addText->swatches()), 0);
}

TEST(ToolPalettes, MarkupSwatchesEditTheCurrentSubtoolsColourOnly)
{
    AnnotationManagerViewModel model;
    model.setHighlightColor(yellow());
    model.setStrikethroughColor(QColor(1, 2, 3));
    const auto palette = paletteFor<MarkupPaletteControls>(ActiveTool::markup, model);
    palette->show();
    EXPECT_TRUE(palette->opacity()->isVisible());
    EXPECT_EQ(selectedIndex(palette->swatches()), 0);

    tap(palette->subtoolButton(MarkupSubtool::underline));
    EXPECT_EQ(model.markupSubtool(), MarkupSubtool::underline);
    EXPECT_FALSE(palette->opacity()->isVisible());
    for (QWidget *item : palette->opacityItems())
        EXPECT_FALSE(item->isVisible());
    const QColor highlight = model.highlightColor(), strike = model.strikethroughColor();
    tap(palette->swatches()[5]);
    EXPECT_EQ(model.underlineColor(), QColor(Qt::black));
    EXPECT_EQ(model.highlightColor(), highlight);
    EXPECT_EQ(model.strikethroughColor(), strike);
    EXPECT_EQ(selectedIndex(palette->swatches()), 5);

    // The ring follows the sub-tool: a strikethrough colour not among the presets marks none.
    tap(palette->subtoolButton(MarkupSubtool::strikethrough));
    EXPECT_EQ(selectedIndex(palette->swatches()), -1);
    EXPECT_TRUE(palette->subtoolButton(MarkupSubtool::strikethrough)->isChecked());
    EXPECT_FALSE(palette->subtoolButton(MarkupSubtool::underline)->isChecked());
    tap(palette->subtoolButton(MarkupSubtool::highlight));
    EXPECT_TRUE(palette->opacity()->isVisible());
}

TEST(ToolPalettes, HighlightColourAndOpacity)
{
    AnnotationManagerViewModel model;
    model.setHighlightColor(QColor(10, 20, 30));
    const auto palette = paletteFor<HighlightPaletteControls>(ActiveTool::highlight, model);
    const auto markup = paletteFor<MarkupPaletteControls>(ActiveTool::markup, model);
    EXPECT_EQ(selectedIndex(palette->swatches()), -1);
    tap(palette->swatches()[5]);
    EXPECT_EQ(model.highlightColor(), purple());
    EXPECT_EQ(selectedIndex(palette->swatches()), 5);
    tap(palette->swatches()[1]);
    // Both edit one highlight colour.
    EXPECT_EQ(selectedIndex(markup->swatches()), 1);

    OpacitySlider *opacity = palette->opacity();
    opacity->setValue(opacity->minimum());
    EXPECT_DOUBLE_EQ(model.highlightOpacity(), 0.1);
    opacity->setValue(opacity->maximum());
    EXPECT_DOUBLE_EQ(model.highlightOpacity(), 1.0);
    opacity->setValue(437);
    EXPECT_DOUBLE_EQ(model.highlightOpacity(), 0.437);
    model.setHighlightOpacity(0.25);
    EXPECT_EQ(markup->opacity()->value(), 250);
}

TEST(ToolPalettes, UnderlineAndStrikethroughSetTheirOwnColour)
{
    AnnotationManagerViewModel model;
    model.setUnderlineColor(QColor(9, 9, 9));
    const auto underline = paletteFor<UnderlinePaletteControls>(ActiveTool::underline, model);
    const auto strike = paletteFor<StrikethroughPaletteControls>(ActiveTool::strikethrough, model);
    EXPECT_EQ(selectedIndex(underline->swatches()), -1);
    const QColor strikeBefore = model.strikethroughColor();
    tap(underline->swatches()[1]);
    EXPECT_EQ(model.underlineColor(), red());
    EXPECT_EQ(model.strikethroughColor(), strikeBefore);
    EXPECT_EQ(selectedIndex(underline->swatches()), 1);
    tap(strike->swatches()[2]);
    EXPECT_EQ(model.strikethroughColor(), blue());
    EXPECT_EQ(model.underlineColor(), red());
}

// A size keeps the family, a family the size; values not among the entries mark none.
TEST(ToolPalettes, TextBoxSizeAndFamily)
{
    AnnotationManagerViewModel model;
    QFont courier("Courier");
    courier.setPointSizeF(16);
    model.setTextBoxFont(courier);
    const auto palette = paletteFor<AddTextPaletteControls>(ActiveTool::addText, model);
    EXPECT_EQ(palette->fontMenu()->currentText(), "Courier");
    palette->sizeMenu()->activated(palette->sizeMenu()->findText("24"));
    EXPECT_EQ(model.textBoxFont().family(), "Courier");
    EXPECT_DOUBLE_EQ(model.textBoxFont().pointSizeF(), 24);
    palette->fontMenu()->activated(palette->fontMenu()->findText("Times"));
    EXPECT_EQ(model.textBoxFont().family(), "Times-Roman");
    EXPECT_DOUBLE_EQ(model.textBoxFont().pointSizeF(), 24);
    EXPECT_EQ(palette->sizeMenu()->currentText(), "24");

    QFont odd("Comic Neue");
    odd.setPointSizeF(17);
    model.setTextBoxFont(odd);
    EXPECT_EQ(palette->sizeMenu()->currentIndex(), -1);
    EXPECT_EQ(palette->fontMenu()->currentIndex(), -1);
    tap(palette->swatches()[2]);
    EXPECT_EQ(model.textBoxColor(), blue());
}

// The stroke, width and fill restyle the selected annotation at once, also with the value it has;
// the kind changes only what the next drag draws.
TEST(ToolPalettes, ShapePaletteRestylesTheSelection)
{
    AnnotationManagerViewModel model;
    auto selected = std::make_shared<FakeAnnotation>();
    selected->interior = Qt::green;
    selected->border = 4;
    model.loadStyle(selected);
    ShapePaletteControls palette(model);
    EXPECT_EQ(selectedIndex(palette.strokeSwatches()), 4); // black, read from the selection
    EXPECT_EQ(palette.widthMenu()->currentIndex(), -1);    // a width not among the entries

    tap(palette.strokeSwatches()[1]);
    EXPECT_EQ(selected->stroke, blue());
    const int writes = selected->writes;
    tap(palette.strokeSwatches()[1]);
    EXPECT_GT(selected->writes, writes);
    palette.widthMenu()->activated(palette.widthMenu()->findText("5pt"));
    EXPECT_EQ(selected->border, 5.0);
    tap(palette.fillSwatches()[0]);
    EXPECT_EQ(selected->interior, yellow());
    EXPECT_FALSE(palette.noFillSwatch()->isSelected());
    tap(palette.noFillSwatch());
    EXPECT_FALSE(selected->interior && selected->interior->alpha() > 0);
    EXPECT_TRUE(palette.noFillSwatch()->isSelected());
    EXPECT_EQ(selectedIndex(palette.fillSwatches()), -1);

    const int before = selected->writes;
    QSignalSpy kinds(&model, &AnnotationManagerViewModel::shapeTypeChanged);
    tap(palette.shapeTypeButton(ShapeType::ellipse));
    EXPECT_EQ(model.shapeType(), ShapeType::ellipse);
    tap(palette.shapeTypeButton(ShapeType::ellipse));
    EXPECT_EQ(kinds.count(), 1);
    EXPECT_TRUE(palette.shapeTypeButton(ShapeType::ellipse)->isChecked());
    EXPECT_EQ(selected->writes, before);
}

// No other palette touches the selected annotation.
TEST(ToolPalettes, OtherPalettesLeaveTheSelectionAlone)
{
    AnnotationManagerViewModel model;
    auto selected = std::make_shared<FakeAnnotation>();
    model.setSelectedAnnotation(selected);
    for (ActiveTool tool : {ActiveTool::markup, ActiveTool::highlight, ActiveTool::underline,
                            ActiveTool::strikethrough, ActiveTool::addText, ActiveTool::stamp}) {
        std::unique_ptr<QWidget> palette(AnnotationToolPaletteView::paletteContent(tool, model));
        ASSERT_NE(palette, nullptr);
        for (QAbstractButton *button : palette->findChildren<QAbstractButton *>())
            tap(button);
        for (QComboBox *menu : palette->findChildren<QComboBox *>())
            menu->activated(0);
    }
    EXPECT_EQ(selected->writes, 0);
}

// Stamps are told apart by identity; none chosen marks none; an empty list shows only the caption.
TEST(ToolPalettes, StampsSelectByIdentity)
{
    AnnotationManagerViewModel model;
    const QList<StampTemplate> stamps = model.availableStamps();
    ASSERT_EQ(stamps.size(), 5);
    StampPaletteControls palette(model);
    QStringList labels;
    for (QToolButton *b : palette.stampButtons())
        labels << b->text();
    EXPECT_EQ(labels, (QStringList{"APPROVED", "CONFIDENTIAL", "DRAFT", "REVIEWED", "VOID"}));
    EXPECT_TRUE(palette.stampButtons()[0]->isChecked());

    tap(palette.stampButtons()[2]);
    EXPECT_EQ(model.selectedStamp()->label, "DRAFT");
    EXPECT_TRUE(palette.stampButtons()[2]->isChecked());
    EXPECT_FALSE(palette.stampButtons()[0]->isChecked());

    StampTemplate lookalike = stamps[2];
    lookalike.id = QUuid::createUuid();
    model.setSelectedStamp(lookalike);
    for (QToolButton *b : palette.stampButtons())
        EXPECT_FALSE(b->isChecked());
    model.setSelectedStamp(std::nullopt);
    for (QToolButton *b : palette.stampButtons())
        EXPECT_FALSE(b->isChecked());
    model.setAvailableStamps({});
    EXPECT_TRUE(palette.stampButtons().isEmpty());
    EXPECT_EQ(palette.findChildren<QLabel *>().size(), 1);
}

// The stamps in a row narrower than they need, swept from wide enough for all down to a narrow
// window's: each label shows whole, or cut at its end with "…" and whole in the tooltip; none is
// cut at both edges, and the buttons never overlap.
TEST(ToolPalettes, StampLabelsShowWholeOrEndInAnEllipsis)
{
    AnnotationManagerViewModel model;
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *palette = new StampPaletteControls(model);
    layout->addWidget(palette);
    row.show();
    const int wide = palette->sizeHint().width();
    for (int width = wide + 40; width >= 200; width -= 30) {
        SCOPED_TRACE(width);
        row.resize(width, 40);
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        int right = -1;
        for (QToolButton *button : palette->stampButtons()) {
            auto *stamp = qobject_cast<ElidingToolButton *>(button);
            ASSERT_NE(stamp, nullptr);
            const QString shown = stamp->shownText();
            if (shown == stamp->text()) {
                EXPECT_TRUE(stamp->toolTip().isEmpty());
            } else {
                EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
                EXPECT_TRUE(stamp->text().startsWith(shown.chopped(1))) << shown.toStdString();
                EXPECT_EQ(stamp->toolTip(), stamp->text());
            }
            const QRect at(stamp->mapTo(&row, QPoint()), stamp->size());
            EXPECT_GT(at.left(), right);
            right = at.right();
        }
        if (width >= wide)
            for (QToolButton *button : palette->stampButtons())
                EXPECT_EQ(static_cast<ElidingToolButton *>(button)->shownText(), button->text());
    }
}
