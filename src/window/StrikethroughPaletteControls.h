// The strikethrough tool's palette: the colour of new strikethroughs.
#pragma once

#include "window/ColorChoicePalette.h"

// Hands ColorChoicePalette the getter, setter and change signal of the strikethrough colour as
// member pointers, which tie the shared palette to that one colour; beyond this the class adds no
// behaviour of its own.
class StrikethroughPaletteControls : public ColorChoicePalette {
    Q_OBJECT

public:
    StrikethroughPaletteControls(AnnotationManagerViewModel &viewModel, const QList<QColor> &presetColors,
                                 QWidget *parent = nullptr)
        : ColorChoicePalette(viewModel, presetColors, &AnnotationManagerViewModel::strikethroughColor,
                             &AnnotationManagerViewModel::setStrikethroughColor,
                             &AnnotationManagerViewModel::strikethroughColorChanged, parent)
    {
    }
};
