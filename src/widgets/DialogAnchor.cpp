#include "widgets/DialogAnchor.h"

#include <QApplication>
#include <QMainWindow>

QWidget *dialogAnchor()
{
    // A window hidden just after it was shown (a progress dialog whose work ended at once) may
    // still be made the active one when the window system's word of it arrives; a dialog
    // attached to it would go with it.
    QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible())
        return active;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QMainWindow *>(widget))
            return widget;
    }
    return nullptr;
}
