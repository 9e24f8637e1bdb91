#include "BenchApplication.h"

#include "platform/pdf/PdfDocument.h"

#include <QApplication>
#include <QThreadPool>
#include <QWidget>

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "mirvo_bench";
    static char *argv[] = {name, nullptr};
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left alive to the end of the process: destroying it among static objects crashes.
    new QApplication(argc, argv);
}

double viewPixelsPerPoint()
{
    ensureApplication();
    const QWidget probe;
    return probe.logicalDpiX() / 72.0 * probe.devicePixelRatioF();
}

void settleBackgroundWork()
{
    QThreadPool::globalInstance()->waitForDone();
    platform::PdfDocument::waitForFreedDocuments();
    QApplication::processEvents();
}
