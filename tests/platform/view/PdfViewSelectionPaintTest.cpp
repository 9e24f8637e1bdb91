// A selection over many pages is painted from the pages in view alone, their text read on a
// worker: painting reads no page on the GUI thread, even while another thread holds the document.
#include "PdfViewTestSupport.h"
#include "support/DocumentLockHolder.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using platform::PdfDocument;
using platform::PdfView;
using platform::TextPosition;

namespace {

QByteArray manyPages(int count)
{
    testsupport::PdfFixture pdf;
    for (int i = 0; i < count; ++i)
        pdf.addPage("BT /F1 24 Tf 72 700 Td (Sida " + QByteArray::number(i + 1) + ") Tj ET");
    return pdf.build();
}

std::set<int> pagesOf(const std::vector<platform::PdfSelection> &lines)
{
    std::set<int> pages;
    for (const platform::PdfSelection &line : lines)
        pages.insert(line.pageIndex);
    return pages;
}

} // namespace

TEST(PdfViewSelectionPaint, PaintsThePagesInViewFromTextReadOnAWorker)
{
    constexpr int kPages = 60;
    PdfView view;
    view.resize(700, 900);
    view.show();
    const PdfDocument doc = PdfDocument::fromData(manyPages(kPages));
    view.setDocument(doc);
    view.setScaleFactor(1.0);
    ASSERT_TRUE(pdfviewtest::waitForRender(view));
    // The whole document, set without a drag: no page's text has been read.
    view.setSelection(TextPosition{0, 0}, TextPosition{kPages - 1, 7});
    {
        testsupport::DocumentLockHolder holder(doc);
        view.viewport()->repaint();
        EXPECT_TRUE(view.selectionsInView().empty());
        holder.letGo();
        EXPECT_TRUE(holder.stillHeld());
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return !view.selectionsInView().empty(); }));
    const std::vector<int> visible = view.visiblePages();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return pagesOf(view.selectionsInView()) == std::set<int>(visible.begin(), visible.end()); }));

    // Scrolled to the end: the pages now in view, read the same way.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    const std::vector<int> last = view.visiblePages();
    ASSERT_TRUE(std::find(last.begin(), last.end(), kPages - 1) != last.end());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return pagesOf(view.selectionsInView()) == std::set<int>(last.begin(), last.end()); }));

    // Copying reads every page of the selection.
    const QString copied = view.selectedString();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Sida 1\nSida 2\n"))) << copied.left(40).toStdString();
    EXPECT_TRUE(copied.endsWith(QStringLiteral("Sida 60"))) << copied.right(40).toStdString();
}
