#include "PdfViewTestSupport.h"
#include "platform/pdf/links/PdfPageLinks.h"
#include "platform/pdf/text/PdfPageSearch.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using platform::PdfDocument;
using platform::PdfView;

namespace {

struct Drag {
    const char *name;
    int fromPage;
    QString fromWord; // press on the left half of its first letter
    int toPage;
    QString toWord; // release on the right half of its last letter
    QString expected;
    size_t lines;
};

// Named, not dumped byte by byte (padding included).
void PrintTo(const Drag &drag, std::ostream *out)
{
    *out << drag.name;
}

class PdfViewSelection : public ::testing::TestWithParam<Drag> {};

} // namespace

// Pressing and dragging across the text selects from the first character to the last, line by
// line and page by page.
TEST_P(PdfViewSelection, PressAndDragSelectsText)
{
    const Drag &d = GetParam();
    PdfView view;
    view.resize(700, 1800);
    view.show();
    const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(3));
    view.setDocument(doc);
    view.setScaleFactor(1.0);
    QSignalSpy changes(&view, &PdfView::selectionChanged);

    const QRectF from =
        view.convertToView(platform::find(doc.page(d.fromPage), d.fromWord).front().bounds(), d.fromPage);
    const QRectF to =
        view.convertToView(platform::find(doc.page(d.toPage), d.toWord).front().bounds(), d.toPage);
    const QPointF start(from.left() + 2, from.center().y());
    const QPointF end(to.right() - 2, to.center().y());
    QWidget *port = view.viewport();
    testsupport::sendMouse(port, QEvent::MouseButtonPress, start, Qt::LeftButton);
    testsupport::sendMouse(port, QEvent::MouseMove, (start + end) / 2, Qt::LeftButton);
    testsupport::sendMouse(port, QEvent::MouseMove, end, Qt::LeftButton);
    testsupport::sendMouse(port, QEvent::MouseButtonRelease, end, Qt::NoButton);

    EXPECT_EQ(view.selectedString(), d.expected);
    EXPECT_EQ(view.selectionsByLine().size(), d.lines);
    EXPECT_GE(changes.count(), 1);
    for (const auto &line : view.selectionsByLine())
        EXPECT_EQ(line.rects.size(), 1u);

    // A click without a drag drops the selection.
    testsupport::sendMouse(port, QEvent::MouseButtonPress, start, Qt::LeftButton);
    testsupport::sendMouse(port, QEvent::MouseButtonRelease, start, Qt::NoButton);
    EXPECT_FALSE(view.hasSelection());
    EXPECT_EQ(view.selectedString(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Drags, PdfViewSelection,
    ::testing::Values(Drag{"oneWord", 0, "brave", 0, "brave", "brave", 1},
                      Drag{"twoLines", 0, "Hello", 0, "world", "Hello brave\nnew world", 2},
                      Drag{"acrossPages", 0, "new", 1, "Sida 2", "new world\nSida 2", 2}),
    [](const auto &info) { return std::string(info.param.name); });

// The selection by page gathers the lines of each page.
TEST(PdfViewSelectionPages, CurrentSelectionIsPerPage)
{
    PdfView view;
    view.resize(700, 900);
    view.show();
    view.setDocument(PdfDocument::fromData(testsupport::numberedPages(3)));
    // "Sida 1" takes the first six characters of page 0.
    view.setSelection({0, 6}, {1, 6});
    const auto pages = view.currentSelection();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].pageIndex, 0);
    EXPECT_EQ(pages[0].string, "Hello brave\nnew world");
    EXPECT_EQ(pages[0].rects.size(), 2u);
    EXPECT_EQ(pages[1].string, "Sida 2");
    view.clearSelection();
    EXPECT_TRUE(view.currentSelection().empty());
}

// A click on a link to another page of the document goes there, the named point at the top; a
// click beside the link stays.
TEST(PdfViewLinks, ClickOnAnInternalLinkGoesToItsTarget)
{
    PdfView view;
    view.resize(700, 600);
    view.show();
    view.setDocument(PdfDocument::fromData(pdfviewtest::linkedPages()));
    view.setScaleFactor(0.5);

    const std::vector<platform::PdfLink> links = platform::links(view.document()->page(0));
    ASSERT_EQ(links.size(), 1u);
    ASSERT_TRUE(links[0].destination.has_value());
    EXPECT_EQ(*links[0].destination, platform::PdfDestination::at(3, 0, 400));

    QWidget *port = view.viewport();
    const QPointF beside = view.convertToView(QPointF(300, 705), 0);
    testsupport::sendMouse(port, QEvent::MouseButtonPress, beside, Qt::LeftButton);
    testsupport::sendMouse(port, QEvent::MouseButtonRelease, beside, Qt::NoButton);
    EXPECT_EQ(view.currentPageIndex(), 0);

    const QPointF on = view.convertToView(QPointF(100, 705), 0);
    testsupport::sendMouse(port, QEvent::MouseButtonPress, on, Qt::LeftButton);
    testsupport::sendMouse(port, QEvent::MouseButtonRelease, on, Qt::NoButton);
    EXPECT_EQ(view.currentPageIndex(), 3);
    EXPECT_NEAR(view.convertToView(QPointF(0, 400), 3).y(), 0, 1.0);
}
