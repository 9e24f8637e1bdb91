#include "widgets/DialogAnchor.h"

#include <QApplication>
#include <QMainWindow>

QWidget *dialogAnchor()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QMainWindow *>(widget))
            return widget;
    }
    return nullptr;
}
