#include "ViewRenderWait.h"

#include "platform/view/PdfView.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

void waitForRender(platform::PdfView &view)
{
    QApplication::processEvents();
    if (view.isRenderComplete())
        return;
    // Woken by each arriving tile, so the wait takes no processor from the render workers; the
    // timer covers requests that end without a tile.
    QEventLoop loop;
    const auto check = [&] {
        if (view.isRenderComplete())
            loop.quit();
    };
    QObject::connect(&view, &platform::PdfView::tileRendered, &loop, check);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    poll.start(5);
    loop.exec();
}
