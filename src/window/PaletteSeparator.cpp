#include "window/PaletteSeparator.h"

#include <QPainter>

PaletteSeparator::PaletteSeparator(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void PaletteSeparator::setLeadsLine(bool leads)
{
    if (m_leadsLine == leads)
        return;
    m_leadsLine = leads;
    update();
}

void PaletteSeparator::paintEvent(QPaintEvent *)
{
    if (m_leadsLine)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
}
