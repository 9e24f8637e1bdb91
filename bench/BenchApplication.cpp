#include "BenchApplication.h"

#include "platform/pdf/PdfDocument.h"

#include <QApplication>
#include <QFile>
#include <QThreadPool>
#include <QWidget>

#include <sys/resource.h>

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
    // The cache lets go of the freed documents' images; once none is open, the memory goes back.
    QApplication::processEvents();
    platform::PdfDocument::waitForFreedDocuments();
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}
