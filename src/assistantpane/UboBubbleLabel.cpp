/*
 * Shows markup in a message literally and lets the mouse select text.
 */
#include "assistantpane/UboBubbleLabel.h"

UboBubbleLabel::UboBubbleLabel(QWidget *parent) : WrapWhenNarrowLabel(QString(), parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}
