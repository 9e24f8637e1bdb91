// The markup tool's palette: which markup it applies, that markup's colour and, for highlights,
// the opacity. The swatches edit the colour of the sub-tool chosen at the moment of the click.
#pragma once

#include "document/AnnotationManagerViewModel.h"

#include <QHash>
#include <QWidget>

class ColorSwatch;
class OpacitySlider;
class QToolButton;

class MarkupPaletteControls : public QWidget {
    Q_OBJECT

public:
    MarkupPaletteControls(AnnotationManagerViewModel &viewModel, const QList<QColor> &presetColors,
                          QWidget *parent = nullptr);

    QColor currentColor() const;
    void setCurrentColor(const QColor &color);

    QToolButton *subtoolButton(MarkupSubtool subtool) const { return m_subtoolButtons.value(subtool); }
    QList<ColorSwatch *> swatches() const { return m_swatches; }
    OpacitySlider *opacity() const { return m_opacity; }
    // The separator and caption shown with the opacity.
    QList<QWidget *> opacityItems() const { return m_opacityItems; }

private:
    void refresh();

    AnnotationManagerViewModel &m_viewModel;
    QHash<MarkupSubtool, QToolButton *> m_subtoolButtons;
    QList<ColorSwatch *> m_swatches;
    OpacitySlider *m_opacity;
    QList<QWidget *> m_opacityItems;
};
