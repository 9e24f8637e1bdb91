#include "BenchApplication.h"

#include <QApplication>

void ensureBenchApplication()
{
    static int argc = 1;
    static char name[] = "mirvo_bench";
    static char *argv[] = {name, nullptr};
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}
