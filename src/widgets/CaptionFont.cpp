/*
 * Scales a widget's font to 85 percent of its point size.
 */
#include "widgets/CaptionFont.h"

#include <QWidget>

QFont captionFont(const QWidget &widget)
{
    QFont font = widget.font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}
