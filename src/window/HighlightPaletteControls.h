// The highlight tool's palette: "Färg" with the preset swatches, and the opacity.
#pragma once

#include <QWidget>

class AnnotationManagerViewModel;
class ColorSwatch;
class OpacitySlider;

class HighlightPaletteControls : public QWidget {
    Q_OBJECT

public:
    HighlightPaletteControls(AnnotationManagerViewModel &viewModel, const QList<QColor> &presetColors,
                             QWidget *parent = nullptr);

    QList<ColorSwatch *> swatches() const { return m_swatches; }
    OpacitySlider *opacity() const { return m_opacity; }

private:
    QList<ColorSwatch *> m_swatches;
    OpacitySlider *m_opacity;
};
