// Helpers for driving the page view in tests: documents of numbered pages, waiting for the
// visible tiles, and mouse events with the held button spelled out.
#pragma once

#include "platform/PdfView.h"
#include "support/PdfFixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>

namespace pdfviewtest {

// count Letter pages; page i says "Sida i+1" near its top and two lines below it.
inline QByteArray numberedPages(int count)
{
    testsupport::PdfFixture pdf;
    for (int i = 0; i < count; ++i)
        pdf.addPage("BT /F1 24 Tf 72 720 Td (Sida " + QByteArray::number(i + 1) +
                    ") Tj ET BT /F1 14 Tf 72 650 Td (Hello brave) Tj 0 -20 Td (new world) Tj ET");
    return pdf.build();
}

// Processes events until every visible tile is drawn (or a generous deadline passes).
inline bool waitForRender(platform::PdfView &view)
{
    QDeadlineTimer deadline(20000);
    QApplication::processEvents();
    while (!view.isRenderComplete() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QApplication::processEvents();
    return view.isRenderComplete();
}

inline void sendMouse(QWidget *target, QEvent::Type type, QPointF at, Qt::MouseButtons held,
                      Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace pdfviewtest
