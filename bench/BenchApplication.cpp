#include "BenchApplication.h"

#include <QApplication>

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
