// Waiting in tests until the page view has drawn every visible tile.
#pragma once

#include "platform/view/PdfView.h"
#include "support/PageViewTesting.h"
#include "support/PdfFixture.h"

namespace pdfviewtest {

// Processes events until every visible tile is drawn (or a generous deadline passes).
inline bool waitForRender(platform::PdfView &view)
{
    return testsupport::waitUntil([&] { return view.isRenderComplete(); });
}

// A left click at (viewport coordinates) at.
inline void click(platform::PdfView &view, QPointF at)
{
    testsupport::sendMouse(view.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    testsupport::sendMouse(view.viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Five pages; a link on the first, over "Till sidan fyra" at (70, 690)–(200, 720), goes to the
// point 400 points up the fourth.
inline QByteArray linkedPages()
{
    testsupport::PdfFixture pdf;
    const int annot = pdf.reserve();
    pdf.addPage("BT /F1 14 Tf 72 700 Td (Till sidan fyra) Tj ET",
                "/Annots [" + QByteArray::number(annot) + " 0 R]");
    QList<int> pages;
    for (int i = 1; i < 5; ++i)
        pages << pdf.addPage("BT /F1 24 Tf 72 720 Td (Sida " + QByteArray::number(i + 1) + ") Tj ET");
    pdf.set(annot, "<< /Type /Annot /Subtype /Link /Rect [70 690 200 720] /Border [0 0 0] /Dest [" +
                       QByteArray::number(pages[2]) + " 0 R /XYZ 0 400 0] >>");
    return pdf.build();
}

} // namespace pdfviewtest
