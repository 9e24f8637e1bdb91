#include "platform/ApplicationIdentity.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::applyApplicationIdentity();
    QMainWindow window;
    window.resize(1200, 800);
    window.show();
    return app.exec();
}
