/*
 * Sets the frame's foreground role to Mid because a Plain line is drawn in that role's colour.
 */
#include "widgets/Divider.h"

#include <QFrame>

QFrame *makeDivider(Qt::Orientation orientation)
{
    auto *line = new QFrame;
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}
