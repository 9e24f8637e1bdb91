// The underline tool's palette: the colour of new underlines.
#pragma once

#include "window/ColorChoicePalette.h"

// Binds the shared colour palette to the view model's underline colour by passing pointers to
// three members: its getter, its setter and its change notification. The base class does the rest.
class UnderlinePaletteControls : public ColorChoicePalette {
    Q_OBJECT

public:
    UnderlinePaletteControls(AnnotationManagerViewModel &viewModel, const QList<QColor> &presetColors,
                             QWidget *parent = nullptr)
        : ColorChoicePalette(viewModel, presetColors, &AnnotationManagerViewModel::underlineColor,
                             &AnnotationManagerViewModel::setUnderlineColor,
                             &AnnotationManagerViewModel::underlineColorChanged, parent)
    {
    }
};
