#include "ViewRenderWait.h"

#include "platform/view/PdfView.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

void waitUntil(const std::function<bool()> &done)
{
    QApplication::processEvents();
    if (!done()) {
        // Not QApplication::processEvents(WaitForMoreEvents, ms): that overload never sleeps, and a
        // GUI thread spinning beside the workers slows their drawing down.
        QEventLoop loop;
        const auto check = [&] {
            if (done())
                loop.quit();
        };
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                         check);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, check);
        poll.start(5);
        loop.exec();
    }
    QApplication::processEvents();
}

void waitForRender(platform::PdfView &view)
{
    waitUntil([&view] { return view.isRenderComplete(); });
}
