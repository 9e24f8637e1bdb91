#include "ViewRenderWait.h"

#include "platform/view/PdfView.h"

#include <QApplication>

void waitForRender(platform::PdfView &view)
{
    QApplication::processEvents();
    while (!view.isRenderComplete())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}
