// A palette row of "Färg" and a swatch per preset colour, bound to one colour of the tab's tool
// state: the swatch equal to it is selected, a click stores the swatch's colour. Nothing that
// exists already changes.
#pragma once

#include "document/AnnotationManagerViewModel.h"

#include <QWidget>

class ColorSwatch;

class ColorChoicePalette : public QWidget {
    Q_OBJECT

public:
    using Getter = QColor (AnnotationManagerViewModel::*)() const;
    using Setter = void (AnnotationManagerViewModel::*)(const QColor &);
    using Changed = void (AnnotationManagerViewModel::*)();

    ColorChoicePalette(AnnotationManagerViewModel &viewModel, const QList<QColor> &presetColors, Getter get,
                       Setter set, Changed changed, QWidget *parent = nullptr);

    QList<ColorSwatch *> swatches() const { return m_swatches; }

private:
    void refresh();

    AnnotationManagerViewModel &m_viewModel;
    Getter m_get;
    QList<ColorSwatch *> m_swatches;
};
