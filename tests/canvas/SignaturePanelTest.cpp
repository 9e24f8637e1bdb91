// The signature panel as the canvas opens it: its start state and preview, the size steps, the
// keys, and what "Lägg till" places or changes.
#include "ToolCanvas.h"
#include "annotations/NewAnnotation.h"
#include "canvas/SignaturePanelViewController.h"
#include "document/DocumentEdits.h"
#include "support/PdfFixture.h"
#include "widgets/ColorWell.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using canvastest::ToolCanvas;
using platform::PdfAnnotation;

namespace {

// Null when the canvas holds no popover or holds one of another kind, so the tests use it both to
// reach the panel and to check that it is gone.
SignaturePanelViewController *shownPanel(ToolCanvas &bound)
{
    return qobject_cast<SignaturePanelViewController *>(bound.canvas.drawableView()->signaturePopover.data());
}

// Clicks page 0 with the signature tool and lets pending events run, so the name field has its
// focus before a test types. Callers must check for null before using the result.
SignaturePanelViewController *openNew(ToolCanvas &bound)
{
    bound.setTool(ActiveTool::signature);
    bound.click(bound.show(0, QPointF(300, 400)));
    QApplication::processEvents();
    return shownPanel(bound);
}

// Presses the real button and runs the events that follow. The panel may be gone afterwards, so a
// caller must not use its pointer again; shownPanel tells whether one is still open.
void add(SignaturePanelViewController *panel)
{
    QTest::mouseClick(panel->addButton(), Qt::LeftButton);
    QApplication::processEvents();
}

} // namespace

TEST(SignaturePanel, OpensEmptyWithThePlaceholderPreview)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    SignaturePanelViewController *panel = openNew(bound);
    ASSERT_NE(panel, nullptr);
    // The size that the signature cases in PopoverPlacementTest.cpp place on the screen; the two
    // should change together.
    EXPECT_EQ(panel->size(), QSize(360, 290));
    EXPECT_TRUE(panel->nameField()->hasFocus());
    EXPECT_TRUE(panel->nameField()->text().isEmpty());
    EXPECT_EQ(panel->nameField()->placeholderText(), "Ditt namn");
    EXPECT_EQ(panel->previewText(), "Ditt namn");
    EXPECT_EQ(panel->fontPopup()->currentText(), "Snell Roundhand");
    EXPECT_EQ(panel->fontPopup()->count(), 8);
    EXPECT_EQ(panel->sizeLabel()->text(), "28 pt");
    EXPECT_EQ(panel->preview()->font().pointSize(), 28);
    EXPECT_EQ(panel->colorWell()->color(), QColor::fromRgbF(0.16f, 0.2f, 0.55f));
    // The empty name shows faint, whatever colour is chosen.
    EXPECT_NE(panel->preview()->palette().color(QPalette::WindowText), panel->colorWell()->color());
}

TEST(SignaturePanel, PreviewFollowsTypingFontSizeAndColour)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    SignaturePanelViewController *panel = openNew(bound);
    ASSERT_NE(panel, nullptr);
    QTest::keyClicks(panel->nameField(), "Anna");
    EXPECT_EQ(panel->previewText(), "Anna");
    // With a name typed, the faint placeholder colour gives way to the chosen one.
    EXPECT_EQ(panel->preview()->palette().color(QPalette::WindowText), panel->colorWell()->color());
    panel->sizeSlider()->setValue(72);
    EXPECT_EQ(panel->sizeLabel()->text(), "72 pt");
    EXPECT_EQ(panel->preview()->font().pointSize(), 72);
    // A step up from 72 changes nothing, so 72 is the top of the range.
    QTest::keyClick(panel->sizeSlider(), Qt::Key_Right);
    EXPECT_EQ(panel->sizeSlider()->value(), 72);
    // 3 lies below the range and is clamped to its lower end, 14.
    panel->sizeSlider()->setValue(3);
    EXPECT_EQ(panel->sizeLabel()->text(), "14 pt");
    panel->colorWell()->pick(Qt::red);
    EXPECT_EQ(panel->preview()->palette().color(QPalette::WindowText), QColor(Qt::red));
    panel->nameField()->clear();
    EXPECT_EQ(panel->previewText(), "Ditt namn");
    // Blanks are a name to preview, in the colour.
    QTest::keyClicks(panel->nameField(), "   ");
    EXPECT_EQ(panel->previewText(), "   ");
    EXPECT_EQ(panel->preview()->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST(SignaturePanel, LongNameIsCutInThePreviewOnly)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    SignaturePanelViewController *panel = openNew(bound);
    ASSERT_NE(panel, nullptr);
    // 47 characters at the starting size of 28 points, too wide for a preview inside a panel 360
    // pixels wide.
    const QString name = "Annabella Kristina Margareta Berggren-Lindqvist";
    panel->nameField()->setText(name);
    // U+2026 is the ellipsis that ends a cut text. The label's own text is read here, as that is
    // what gets shortened.
    EXPECT_TRUE(panel->preview()->text().endsWith(QChar(0x2026)));
    add(panel);
    const auto made = bound.annotations(0);
    ASSERT_EQ(made.size(), 1u);
    // The annotation takes its name from the field, so the cut never reaches the document.
    EXPECT_EQ(made[0].contents(), name);
}

// Return only refreshes the preview; "Lägg till" places the trimmed name in the chosen font and
// size, as one undo step.
TEST(SignaturePanel, AddPlacesTheTrimmedName)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    SignaturePanelViewController *panel = openNew(bound);
    ASSERT_NE(panel, nullptr);
    QTest::keyClicks(panel->nameField(), "  Anna Berg ");
    // Return must not press the add button. The events are run before the check, so a late close
    // or placement would show.
    QTest::keyClick(panel->nameField(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(shownPanel(bound), panel);
    EXPECT_TRUE(bound.annotations(0).empty());
    panel->sizeSlider()->setValue(40);
    add(panel);
    EXPECT_EQ(shownPanel(bound), nullptr);
    const auto made = bound.annotations(0);
    ASSERT_EQ(made.size(), 1u);
    // Two leading blanks and one trailing blank are gone; the one between the names stays.
    EXPECT_EQ(made[0].contents(), "Anna Berg");
    ASSERT_TRUE(made[0].textStyle());
    EXPECT_DOUBLE_EQ(made[0].textStyle()->size, 40);
    // One undo must empty the page. Were the name and its style separate steps, the signature
    // would still be there.
    bound.tab.undoStack().undo();
    EXPECT_TRUE(bound.annotations(0).empty());
}

TEST(SignaturePanel, BlankNameCancelEscapeAndClickElsewherePlaceNothing)
{
    // Each way closes the panel, so each gets a canvas of its own.
    for (int way = 0; way < 4; ++way) {
        ToolCanvas bound(testsupport::numberedPages(1));
        SignaturePanelViewController *panel = openNew(bound);
        ASSERT_NE(panel, nullptr);
        // Way 0 types only blanks, which trim to nothing. The others type a valid name, so it is
        // the way of closing that keeps the page empty.
        QTest::keyClicks(panel->nameField(), way == 0 ? "  " : "Anna");
        // In the order of the test's name: add with a blank name, cancel, Escape, and last a click
        // 30 pixels left of and above the panel's corner, outside it.
        if (way == 0)
            add(panel);
        else if (way == 1)
            QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
        else if (way == 2)
            QTest::keyClick(panel->nameField(), Qt::Key_Escape);
        else
            QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, QPoint(-30, -30));
        QApplication::processEvents();
        EXPECT_EQ(shownPanel(bound), nullptr) << way;
        EXPECT_TRUE(bound.annotations(0).empty()) << way;
    }
}

// A double click on a typed signature opens it with its name but the panel's own defaults, and
// "Lägg till" changes that signature instead of placing another.
TEST(SignaturePanel, ReopeningChangesTheSignature)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    // Placed directly in Helvetica at 20, unlike the panel's defaults, so the checks below can
    // tell which of the two the panel shows.
    bound.tab.edits().addAnnotation(
        0, NewAnnotation::signatureAt("Anna Berg", "Helvetica", 20, Qt::black, {300, 500}), true);
    bound.doubleClick(bound.show(0, QPointF(300, 500)));
    QApplication::processEvents();
    SignaturePanelViewController *panel = shownPanel(bound);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->nameField()->text(), "Anna Berg");
    // The panel's default, not the signature's 20.
    EXPECT_EQ(panel->sizeSlider()->value(), 28);
    EXPECT_EQ(panel->fontPopup()->currentIndex(), 0);
    panel->nameField()->setText("Anna Lind");
    add(panel);
    const auto all = bound.annotations(0);
    // Still one annotation: the old one was changed, not joined by a second.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].contents(), "Anna Lind");
    // Adding applies all that the panel shows, so the size goes from 20 to 28 though only the name
    // was edited.
    EXPECT_DOUBLE_EQ(all[0].textStyle()->size, 28);
}
