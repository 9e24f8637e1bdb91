#include "PageViewTesting.h"

#include "PdfFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace testsupport {

QByteArray numberedPages(int count)
{
    PdfFixture pdf;
    for (int i = 0; i < count; ++i)
        pdf.addPage("BT /F1 24 Tf 72 720 Td (Sida " + QByteArray::number(i + 1) +
                    ") Tj ET BT /F1 14 Tf 72 650 Td (Hello brave) Tj 0 -20 Td (new world) Tj ET");
    return pdf.build();
}

bool waitUntil(const std::function<bool()> &done, int milliseconds)
{
    QApplication::processEvents();
    runUntil(done, std::chrono::milliseconds(milliseconds));
    QApplication::processEvents();
    return done();
}

void sendMouse(QWidget *target, QEvent::Type type, QPointF at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, target->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace testsupport
