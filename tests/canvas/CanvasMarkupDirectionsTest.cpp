// Text markup dragged along a line that does not read left to right (Hebrew, Arabic, Japanese set
// downwards, a line turned upside down): one annotation and one undo step per line, as on an
// upright line.
#include "ToolCanvas.h"

#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PageTextLine.h"
#include "platform/pdf/text/PdfPageSearch.h"

#include <QFile>
#include <QUndoStack>

#include <gtest/gtest.h>

using canvastest::ToolCanvas;

namespace {

QByteArray directionsFile(const char *name)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/directions/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Just before a character as its line reads, or just after it.
QPointF beside(const platform::PdfTextChar &c, double side)
{
    const QPointF reading = c.rightToLeft ? -c.direction : c.direction;
    return c.box.center() + side * 0.45 * reading * std::max(c.box.width(), c.box.height());
}

class MarkupAlongLines : public ::testing::TestWithParam<const char *> {};

} // namespace

TEST_P(MarkupAlongLines, OneHighlightAndOneUndoStepPerLine)
{
    ToolCanvas bound(directionsFile(GetParam()), false, QSize(700, 900), 0.5);
    bound.setTool(ActiveTool::highlight);
    const std::vector<platform::PageTextLine> lines = platform::textLines(bound.tab.document().page(0));
    ASSERT_FALSE(lines.empty());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const platform::PageTextLine &line = lines[l];
        const int annotations = bound.annotationCount();
        const int steps = bound.tab.undoStack().count();
        bound.drag(bound.at(0, beside(line.characters.front(), -1)),
                   bound.at(0, beside(line.characters.back(), 1)));
        EXPECT_EQ(bound.annotationCount(), annotations + 1) << l;
        EXPECT_EQ(bound.tab.undoStack().count(), steps + 1) << l;
        // The highlight covers the whole line.
        const QRectF mark = bound.annotations(0).back().rect();
        EXPECT_TRUE(mark.adjusted(-0.5, -0.5, 0.5, 0.5).contains(line.bounds())) << l;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MarkupAlongLines,
                         ::testing::Values("writer-hebrew-arabic.pdf", "hebrew-glyph-orders.pdf",
                                           "vertical-cjk.pdf", "turned-180.pdf"),
                         [](const auto &info) {
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });
