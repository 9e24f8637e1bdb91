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
#include "window/PaletteFlowLayout.h"
#include "window/PaletteSeparator.h"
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
    // The walk goes from -1 to the first hit's index, then to -2 on a second hit. Swatches 1 and 3
    // selected give -1, 1, -2, and a third hit leaves it at -2, so a doubled ring can't pass for a
    // valid index.
    int found = -1;
    for (int i = 0; i < swatches.size(); ++i)
        if (swatches[i]->isSelected())
            found = found == -1 ? i : -2;
    return found;
}

// Sends a real press and release at the button's centre, so the test takes the button's own click
// handling instead of calling the model directly.
void tap(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Builds the palette through the same factory the view offers and hands ownership to the caller. A
// widget of another type fails the expectation, is deleted here and comes back as null.
template <typename T> std::unique_ptr<T> paletteFor(ActiveTool tool, AnnotationManagerViewModel &model)
{
    QWidget *content = AnnotationToolPaletteView::paletteContent(tool, model);
    auto *palette = qobject_cast<T *>(content);
    // The non-fatal form is needed: gtest's ASSERT macros return without a value, which does not
    // compile in a function that returns a pointer.
    EXPECT_NE(palette, nullptr);
    if (!palette)
        delete content;
    return std::unique_ptr<T>(palette);
}

} // namespace

TEST(ToolPalettes, EachToolsPresetColoursInOrder)
{
    AnnotationManagerViewModel model;
    // The temporary palette lives until the end of the full expression, so the swatch pointers are
    // still valid while colorsOf copies their colours out. Don't split this into a stored swatch
    // list without also keeping the palette.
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
    // Pairs the label the user sees with the family name kept as item data. The two can differ:
    // "Times" stores "Times-Roman".
    for (int i = 0; i < addText->fontMenu()->count(); ++i)
        fonts << addText->fontMenu()->itemText(i) + "=" + addText->fontMenu()->itemData(i).toString();
    // The first entry is left out here and checked below by its label alone, so the family stored
    // behind "System" is not pinned.
    EXPECT_EQ(fonts.mid(1), (QStringList{"Helvetica=Helvetica", "Times=Times-Roman", "Courier=Courier",
                                         "Georgia=Georgia", "Palatino=Palatino-Roman"}));
    EXPECT_TRUE(fonts[0].startsWith("System="));

    const auto shape = paletteFor<ShapePaletteControls>(ActiveTool::shape, model);
    EXPECT_EQ(colorsOf(shape->strokeSwatches()),
              (QList<QColor>{red(), blue(), green(), orange(), Qt::black, purple()}));
    // The no-fill choice is not part of this list; it has its own swatch, reached through
    // noFillSwatch().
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
        // The content comes back without a parent, so the test has to own it. The unique_ptr also
        // frees it when the ASSERT below leaves the test early.
        std::unique_ptr<QWidget> content(AnnotationToolPaletteView::paletteContent(tool, model));
        auto *label = qobject_cast<ElidedLabel *>(content.get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), hint);
        // Cut with "…" where the row leaves it less than its width, whole where it fits.
        label->resize(label->sizeHint());
        EXPECT_EQ(label->shownText(), hint);
        // Half the wanted width at full height makes the label cut its text.
        label->resize(label->sizeHint().width() / 2, label->sizeHint().height());
        EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026)));
        // Dropping the one-character ellipsis must leave a true beginning of the hint, so text cut
        // in the middle or at the start would fail.
        EXPECT_TRUE(hint.startsWith(label->shownText().chopped(1)));
    }
    // These tools have no palette content at all, so callers of paletteContent must be ready for
    // null.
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
    // With no fill, the ring sits on the no-fill swatch and none of the preset fills may carry one
    // too.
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
    // Chosen to match no preset; the ring check after the switch to strikethrough further down
    // depends on it.
    model.setStrikethroughColor(QColor(1, 2, 3));
    const auto palette = paletteFor<MarkupPaletteControls>(ActiveTool::markup, model);
    // isVisible() is false for children of a window that isn't shown, so without this the opacity
    // checks would fail or pass for the wrong reason.
    palette->show();
    EXPECT_TRUE(palette->opacity()->isVisible());
    EXPECT_EQ(selectedIndex(palette->swatches()), 0);

    tap(palette->subtoolButton(MarkupSubtool::underline));
    EXPECT_EQ(model.markupSubtool(), MarkupSubtool::underline);
    EXPECT_FALSE(palette->opacity()->isVisible());
    // The items that belong to the slider must go with it, or they would be left standing beside
    // nothing.
    for (QWidget *item : palette->opacityItems())
        EXPECT_FALSE(item->isVisible());
    // Copies taken before the click, so the two colours of the other sub-tools can be compared
    // with what they were.
    const QColor highlight = model.highlightColor(), strike = model.strikethroughColor();
    // Preset 5 of the markup list is black, and the current sub-tool is underline, so the
    // underline colour alone should change.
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
    // Going back to highlight has to bring the slider back, not just hide it once.
    tap(palette->subtoolButton(MarkupSubtool::highlight));
    EXPECT_TRUE(palette->opacity()->isVisible());
}

TEST(ToolPalettes, HighlightColourAndOpacity)
{
    AnnotationManagerViewModel model;
    model.setHighlightColor(QColor(10, 20, 30));
    const auto palette = paletteFor<HighlightPaletteControls>(ActiveTool::highlight, model);
    // A second palette on the same model, never clicked in this test. What it shows can only have
    // reached it through the model.
    const auto markup = paletteFor<MarkupPaletteControls>(ActiveTool::markup, model);
    EXPECT_EQ(selectedIndex(palette->swatches()), -1);
    tap(palette->swatches()[5]);
    EXPECT_EQ(model.highlightColor(), purple());
    EXPECT_EQ(selectedIndex(palette->swatches()), 5);
    tap(palette->swatches()[1]);
    // Both edit one highlight colour.
    EXPECT_EQ(selectedIndex(markup->swatches()), 1);

    // The slider counts in thousandths of the model's opacity: 437 becomes 0.437, and its lower
    // end gives 0.1, so a highlight can't be made fully invisible from here.
    OpacitySlider *opacity = palette->opacity();
    opacity->setValue(opacity->minimum());
    EXPECT_DOUBLE_EQ(model.highlightOpacity(), 0.1);
    opacity->setValue(opacity->maximum());
    EXPECT_DOUBLE_EQ(model.highlightOpacity(), 1.0);
    opacity->setValue(437);
    EXPECT_DOUBLE_EQ(model.highlightOpacity(), 0.437);
    // The other direction: a value set on the model moves the slider, here 0.25 to 250, checked on
    // the palette that wasn't touched.
    model.setHighlightOpacity(0.25);
    EXPECT_EQ(markup->opacity()->value(), 250);
}

TEST(ToolPalettes, UnderlineAndStrikethroughSetTheirOwnColour)
{
    AnnotationManagerViewModel model;
    // Matches no preset, so the palette starts with no ring.
    model.setUnderlineColor(QColor(9, 9, 9));
    const auto underline = paletteFor<UnderlinePaletteControls>(ActiveTool::underline, model);
    const auto strike = paletteFor<StrikethroughPaletteControls>(ActiveTool::strikethrough, model);
    EXPECT_EQ(selectedIndex(underline->swatches()), -1);
    const QColor strikeBefore = model.strikethroughColor();
    tap(underline->swatches()[1]);
    EXPECT_EQ(model.underlineColor(), red());
    EXPECT_EQ(model.strikethroughColor(), strikeBefore);
    EXPECT_EQ(selectedIndex(underline->swatches()), 1);
    // Now the reverse: a strikethrough click must leave the red underline from the click above as
    // it is.
    tap(strike->swatches()[2]);
    EXPECT_EQ(model.strikethroughColor(), blue());
    EXPECT_EQ(model.underlineColor(), red());
}

// A size keeps the family, a family the size; values not among the entries mark none.
TEST(ToolPalettes, TextBoxSizeAndFamily)
{
    AnnotationManagerViewModel model;
    // QFont::family() returns the name that was asked for, not the font it resolved to, so these
    // comparisons don't depend on which fonts are installed.
    QFont courier("Courier");
    courier.setPointSizeF(16);
    model.setTextBoxFont(courier);
    const auto palette = paletteFor<AddTextPaletteControls>(ActiveTool::addText, model);
    EXPECT_EQ(palette->fontMenu()->currentText(), "Courier");
    // Emits the signal QComboBox sends when a user picks an entry. setCurrentIndex() would not
    // send it. The emission by itself does not move the menu's current entry.
    palette->sizeMenu()->activated(palette->sizeMenu()->findText("24"));
    EXPECT_EQ(model.textBoxFont().family(), "Courier");
    EXPECT_DOUBLE_EQ(model.textBoxFont().pointSizeF(), 24);
    palette->fontMenu()->activated(palette->fontMenu()->findText("Times"));
    // The item data is written to the font, not the label, hence "Times-Roman" after picking
    // "Times".
    EXPECT_EQ(model.textBoxFont().family(), "Times-Roman");
    EXPECT_DOUBLE_EQ(model.textBoxFont().pointSizeF(), 24);
    // Since emitting activated doesn't change the menu, "24" can show here only because the
    // palette followed the model.
    EXPECT_EQ(palette->sizeMenu()->currentText(), "24");

    QFont odd("Comic Neue");
    // 17 lies between the entries 16 and 20; the menu has to show no entry and not the nearest
    // one.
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
    // Shared with the model, so the test can read the fields directly after each click and see
    // what was written.
    auto selected = std::make_shared<FakeAnnotation>();
    selected->interior = Qt::green;
    // The width entries are 1, 2, 3, 5 and 8, so 4 matches none and the menu must show no entry.
    selected->border = 4;
    // This call alone ties the annotation to the model here. It comes before the palette is built,
    // so the palette's first display already has to reflect the loaded style.
    model.loadStyle(selected);
    ShapePaletteControls palette(model);
    EXPECT_EQ(selectedIndex(palette.strokeSwatches()), 4); // black, read from the selection
    EXPECT_EQ(palette.widthMenu()->currentIndex(), -1);    // a width not among the entries

    tap(palette.strokeSwatches()[1]);
    EXPECT_EQ(selected->stroke, blue());
    // Tapping the same colour again must write again. The count is only required to grow, so the
    // number of writes per click is left open.
    const int writes = selected->writes;
    tap(palette.strokeSwatches()[1]);
    EXPECT_GT(selected->writes, writes);
    palette.widthMenu()->activated(palette.widthMenu()->findText("5pt"));
    EXPECT_EQ(selected->border, 5.0);
    tap(palette.fillSwatches()[0]);
    EXPECT_EQ(selected->interior, yellow());
    EXPECT_FALSE(palette.noFillSwatch()->isSelected());
    tap(palette.noFillSwatch());
    // No fill may be stored either as an empty value or as a fully transparent colour; both pass.
    EXPECT_FALSE(selected->interior && selected->interior->alpha() > 0);
    EXPECT_TRUE(palette.noFillSwatch()->isSelected());
    EXPECT_EQ(selectedIndex(palette.fillSwatches()), -1);

    // Taken after the style clicks, so anything added from here on would come from choosing a
    // kind.
    const int before = selected->writes;
    QSignalSpy kinds(&model, &AnnotationManagerViewModel::shapeTypeChanged);
    tap(palette.shapeTypeButton(ShapeType::ellipse));
    EXPECT_EQ(model.shapeType(), ShapeType::ellipse);
    tap(palette.shapeTypeButton(ShapeType::ellipse));
    // Two taps on the ellipse give one signal: the first changes the kind from rectangle, the
    // second sets what is already there. The button must also stay checked and not toggle off.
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
    // The shape palette is left out because it is the one meant to write to the selection.
    for (ActiveTool tool : {ActiveTool::markup, ActiveTool::highlight, ActiveTool::underline,
                            ActiveTool::strikethrough, ActiveTool::addText, ActiveTool::stamp}) {
        std::unique_ptr<QWidget> palette(AnnotationToolPaletteView::paletteContent(tool, model));
        ASSERT_NE(palette, nullptr);
        // Finds buttons at any depth by their base class, so swatches, sub-tool buttons and stamps
        // are all tapped, and a button added later is covered without changing the test.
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
    // Fatal on purpose: the indexing below, such as stamps[2], needs the list to have its full
    // length.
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

    // Same label and look as DRAFT but a new id. Matching by label would wrongly check the third
    // button.
    StampTemplate lookalike = stamps[2];
    lookalike.id = QUuid::createUuid();
    model.setSelectedStamp(lookalike);
    for (QToolButton *b : palette.stampButtons())
        EXPECT_FALSE(b->isChecked());
    model.setSelectedStamp(std::nullopt);
    for (QToolButton *b : palette.stampButtons())
        EXPECT_FALSE(b->isChecked());
    // The palette is already built, so its buttons have to be removed in response to the change;
    // the one label left is the caption.
    model.setAvailableStamps({});
    EXPECT_TRUE(palette.stampButtons().isEmpty());
    EXPECT_EQ(palette.findChildren<QLabel *>().size(), 1);
}

// Every palette with items, in a place swept from wider than it asks down to a narrow column: its
// items stay inside and never overlap; at its asked width it takes one line, in a narrower place it
// wraps a section at a time, so a caption stands on the line of the control after it and a
// separator never ends a line (one that starts a line is not drawn); every caption shows whole, a
// stamp's label too while the place is as wide as that stamp; and the layout's height for the
// width holds all its lines.
TEST(ToolPalettes, EveryPaletteWrapsWithinItsPlaceAndKeepsItsLabelsWhole)
{
    for (const ActiveTool tool :
         {ActiveTool::markup, ActiveTool::highlight, ActiveTool::underline, ActiveTool::strikethrough,
          ActiveTool::addText, ActiveTool::shape, ActiveTool::stamp}) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        // Declared before the host, so it is destroyed after the host and the palette inside it,
        // which refers to the model.
        AnnotationManagerViewModel model;
        QWidget host;
        auto *hostLayout = new QHBoxLayout(&host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        QWidget *palette = AnnotationToolPaletteView::paletteContent(tool, model);
        // Adding the palette to the layout makes the host its parent, which then deletes it. With
        // the margins at zero, the palette gets exactly the host's width.
        hostLayout->addWidget(palette);
        auto *flow = qobject_cast<PaletteFlowLayout *>(palette->layout());
        ASSERT_NE(flow, nullptr);
        host.show();
        // The width the palette asks for is the dividing line of the test: one line from here up,
        // wrapping below.
        const int asked = palette->sizeHint().width();
        EXPECT_EQ(flow->lineCount(asked), 1);
        EXPECT_GT(flow->lineCount(asked / 2), 1);
        // Down to its widest item, narrower than the page view of a laptop-sized window with the
        // page sidebar and the line editor beside it.
        const int least = palette->minimumSizeHint().width();
        EXPECT_LE(least, 200);
        // Starts 40 pixels wider than asked and steps down by 7. With asked 400 and least 150 it
        // runs 440, 433 and so on to 153; the minimum itself is tested only if a step lands on it.
        for (int width = asked + 40; width >= least; width -= 7) {
            SCOPED_TRACE(width);
            host.resize(width, host.heightForWidth(width));
            // Posted layout requests have to be delivered before geometry is read, or the checks
            // would see the positions of the previous width.
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            // Had a minimum size kept the palette wider than asked for, all the checks below would
            // be about the wrong width, so the test stops here.
            ASSERT_EQ(palette->width(), width);
            // The shown items in their order.
            QList<QWidget *> items;
            // The flow holds both plain widgets and inner layouts that group widgets. Both are
            // flattened into one list, one level deep, so neighbours can be compared across group
            // borders.
            for (int i = 0; i < flow->count(); ++i) {
                QLayoutItem *item = flow->itemAt(i);
                // Qt reports an item as empty when its widget is hidden; such items take no place
                // and keep no meaningful geometry.
                if (item->isEmpty())
                    continue;
                if (QWidget *widget = item->widget())
                    items << widget;
                else if (QLayout *inner = item->layout())
                    for (int j = 0; j < inner->count(); ++j)
                        if (QWidget *widget = inner->itemAt(j)->widget(); widget && !widget->isHidden())
                            items << widget;
            }
            // Items on a line can differ in height, so their vertical centres are compared, with 2
            // pixels allowed for rounding.
            const auto onOneLine = [](QWidget *a, QWidget *b) {
                return std::abs(a->geometry().center().y() - b->geometry().center().y()) <= 2;
            };
            for (int i = 0; i < items.size(); ++i) {
                QWidget *item = items[i];
                auto *separator = qobject_cast<PaletteSeparator *>(item);
                // A separator that starts a line isn't drawn, so its geometry is not held to the
                // rules below.
                if (separator && separator->leadsLine())
                    continue;
                EXPECT_TRUE(palette->rect().contains(item->geometry())) << item->metaObject()->className();
                // Starting at i + 1 compares each pair once. Items that merely touch pass, since
                // QRect::intersects needs a shared pixel.
                for (int j = i + 1; j < items.size(); ++j) {
                    auto *other = qobject_cast<PaletteSeparator *>(items[j]);
                    if (!(other && other->leadsLine())) {
                        EXPECT_FALSE(item->geometry().intersects(items[j]->geometry()))
                            << item->metaObject()->className() << " and "
                            << items[j]->metaObject()->className();
                    }
                }
                QWidget *next = i + 1 < items.size() ? items[i + 1] : nullptr;
                // The qobject_cast earlier in the condition has settled the type before
                // static_cast uses it.
                const bool nextLeads = next && qobject_cast<PaletteSeparator *>(next) &&
                                       static_cast<PaletteSeparator *>(next)->leadsLine();
                if (separator) {
                    // Fails for a last item as well as for one followed by a new line, since a
                    // drawn separator needs something after it on its own line.
                    EXPECT_TRUE(next && !nextLeads && onOneLine(item, next)) << "a separator ends a line";
                }
                auto *caption = qobject_cast<QLabel *>(item);
                if (caption) {
                    EXPECT_GE(caption->width(), caption->sizeHint().width()) << caption->text().toStdString();
                    // The pair has to stay together only where it fits. A caption of 60, spacing 8
                    // and a control of 100 need 168, so at 150 they may part. A separator after
                    // the caption is exempt.
                    if (next && !qobject_cast<PaletteSeparator *>(next) &&
                        width >= caption->width() + flow->spacing() + next->width()) {
                        EXPECT_TRUE(onOneLine(caption, next)) << caption->text().toStdString();
                    }
                }
                if (auto *stamp = qobject_cast<ElidingToolButton *>(item)) {
                    // Below its own wanted width a stamp may be cut; from that width up the label
                    // must be whole, and the tooltip empty because it would repeat it.
                    if (width >= stamp->sizeHint().width()) {
                        EXPECT_EQ(stamp->shownText(), stamp->text());
                        EXPECT_TRUE(stamp->toolTip().isEmpty());
                    }
                }
            }
            if (width >= asked) {
                EXPECT_EQ(flow->lineCount(width), 1);
            }
        }
    }
}

// Where not even one stamp has the width, its label is cut at its end with "…" and whole in the
// tooltip; it is never cut at both edges.
TEST(ToolPalettes, AStampNarrowerThanItsLabelEndsInAnEllipsis)
{
    AnnotationManagerViewModel model;
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *palette = new StampPaletteControls(model);
    layout->addWidget(palette);
    row.show();
    // The sweep starts at the widest stamp's wanted width, where each label still has room, and
    // then takes that room away step by step.
    int widest = 0;
    for (QToolButton *button : palette->stampButtons())
        widest = std::max(widest, button->sizeHint().width());
    for (int width = widest; width >= 60; width -= 9) {
        SCOPED_TRACE(width);
        row.resize(width, row.heightForWidth(width));
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        for (QToolButton *button : palette->stampButtons()) {
            // stampButtons() returns the plain button type; the cast is needed to reach
            // shownText(), which tells what is really drawn.
            auto *stamp = qobject_cast<ElidingToolButton *>(button);
            ASSERT_NE(stamp, nullptr);
            // QRect::right() is the last pixel inside, so in a palette 100 wide the largest
            // allowed value is 99.
            EXPECT_LE(stamp->geometry().right(), palette->width() - 1);
            const QString shown = stamp->shownText();
            // Both branches can occur at one width: a short label such as VOID may still fit where
            // CONFIDENTIAL is already cut.
            if (shown == stamp->text()) {
                EXPECT_TRUE(stamp->toolTip().isEmpty());
            } else {
                EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
                // "CONFID…" without its last character is "CONFID", a beginning of the label. A
                // label cut at its start would fail here.
                EXPECT_TRUE(stamp->text().startsWith(shown.chopped(1))) << shown.toStdString();
                EXPECT_EQ(stamp->toolTip(), stamp->text());
            }
        }
    }
}
