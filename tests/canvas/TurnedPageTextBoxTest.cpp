// A text box on a page shown turned, through the canvas as a user works it: placed with the
// text-box tool and typed into, resized by a handle, moved, edited again with a double click and
// saved, its text runs left to right from its top-left corner as shown, in MuPDF and in poppler.
#include "ToolCanvas.h"

#include "canvas/TextBoxEditViewController.h"
#include "platform/pdf/PageGeometry.h"
#include "support/PageImageRegions.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using canvastest::ToolCanvas;
using platform::PdfAnnotation;

namespace {

struct TurnCase {
    const char *name;
    int page;
    QPointF point; // page space
};

// Pages turned every way, one cropped away from the origin.
QByteArray turnedPages()
{
    testsupport::PdfFixture pdf;
    pdf.addPage({});
    pdf.addPage({}, "/Rotate 90");
    pdf.addPage({}, "/Rotate 180");
    pdf.addPage({}, "/Rotate 270 /CropBox [100 150 500 700]");
    return pdf.build();
}

const TurnCase kTurns[] = {
    {"upright", 0, {250, 400}},
    {"turned90", 1, {250, 350}},
    {"turned180", 2, {300, 400}},
    {"turned270Cropped", 3, {250, 400}},
};

constexpr double kScale = 2;

class TurnedPageTextBox : public ::testing::TestWithParam<TurnCase> {
protected:
    TurnedPageTextBox() : bound(turnedPages()) {}

    PdfAnnotation box() const
    {
        const std::vector<PdfAnnotation> found = bound.annotations(GetParam().page);
        EXPECT_EQ(found.size(), 1u);
        return found.at(0);
    }
    platform::PageGeometry geometry(const platform::PdfDocument &document) const
    {
        return platform::PageGeometry::of(document.page(GetParam().page));
    }
    // The box as the page shows it, in points from the shown page's top-left.
    QRectF shownBox() const { return geometry(bound.tab.document()).toDisplay.mapRect(box().rect()); }

    // Types into the open editor and saves.
    void typeAndSave(const QString &text)
    {
        auto *editor =
            qobject_cast<TextBoxEditViewController *>(bound.canvas.drawableView()->textBoxEditPopover.data());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
        QTest::keyClicks(editor->textView(), text);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QApplication::processEvents();
    }

    // The text's ink in the box as a reader shows the page: one line from the box's top-left.
    void expectReadsAcross(const QImage &page, const QRectF &shown, const char *reader) const
    {
        SCOPED_TRACE(reader);
        const QRect ink = testsupport::inkBounds(testsupport::shownRegion(page, shown, kScale, 0));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GT(ink.width(), 2 * ink.height());
        EXPECT_LT(ink.left(), 8 * kScale);
        EXPECT_LT(ink.top(), shown.height() * kScale / 2);
    }
    void expectReadsAcross() const
    {
        expectReadsAcross(bound.tab.document().page(GetParam().page).render(kScale), shownBox(), "MuPDF");
    }

    ToolCanvas bound;
};

} // namespace

TEST_P(TurnedPageTextBox, ItIsTypedResizedMovedAndEditedAsShown)
{
    const TurnCase c = GetParam();
    const int rotation = bound.tab.document().page(c.page).rotation();
    bound.setTool(ActiveTool::addText);
    bound.click(bound.show(c.page, c.point));
    // A new box opens its editor at once.
    typeAndSave("Hej hopp");
    EXPECT_EQ(box().contents(), "Hej hopp");
    EXPECT_EQ(box().rotation(), rotation);
    const QRectF placed = shownBox();
    EXPECT_NEAR(placed.width(), 200, 0.01);
    EXPECT_NEAR(placed.height(), 40, 0.01);
    expectReadsAcross();

    // Wider and higher as shown by the bottom-right handle, the top-left corner staying.
    const double perPoint = bound.view()->pixelsPerPoint();
    const QRectF frame = *bound.frame()->frameRect();
    bound.drag(frame.bottomRight(), frame.bottomRight() + QPointF(60, 30));
    const QRectF resized = shownBox();
    EXPECT_NEAR(resized.width(), 200 + 60 / perPoint, 0.1);
    EXPECT_NEAR(resized.height(), 40 + 30 / perPoint, 0.1);
    EXPECT_NEAR(resized.left(), placed.left(), 0.1);
    EXPECT_NEAR(resized.top(), placed.top(), 0.1);
    expectReadsAcross();

    // Moved right and down as shown.
    const QPointF middle = bound.view()->convertToView(box().rect().center(), c.page);
    bound.drag(middle, middle + QPointF(45, 24));
    const QRectF moved = shownBox();
    EXPECT_NEAR(moved.left(), resized.left() + 45 / perPoint, 0.1);
    EXPECT_NEAR(moved.top(), resized.top() + 24 / perPoint, 0.1);
    expectReadsAcross();

    // Edited again with a double click on it, with the select tool.
    bound.setTool(ActiveTool::select);
    bound.doubleClick(bound.view()->convertToView(box().rect().center(), c.page));
    typeAndSave(" och lite till");
    EXPECT_EQ(box().contents(), "Hej hopp och lite till");
    EXPECT_EQ(box().rotation(), rotation);
    expectReadsAcross();

    // Saved and read back, by either reader.
    const QByteArray saved = bound.tab.document().write();
    const platform::PdfDocument back = platform::PdfDocument::fromData(saved);
    const PdfAnnotation read = PdfAnnotation::onPage(back.page(c.page)).at(0);
    EXPECT_EQ(read.rotation(), rotation);
    const QRectF shown = geometry(back).toDisplay.mapRect(read.rect());
    expectReadsAcross(back.page(c.page).render(kScale), shown, "MuPDF, reopened");
    const std::vector<QImage> poppler = testsupport::popplerImages(saved, int(72 * kScale));
    ASSERT_EQ(poppler.size(), size_t(back.pageCount()));
    expectReadsAcross(poppler[size_t(c.page)], shown, "poppler");
}

INSTANTIATE_TEST_SUITE_P(Pages, TurnedPageTextBox, ::testing::ValuesIn(kTurns),
                         [](const auto &info) { return std::string(info.param.name); });
