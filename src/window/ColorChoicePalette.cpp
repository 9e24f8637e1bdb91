/*
 * Builds a caption and swatches whose clicks only write to the view model; the selection follows
 * when the change signal runs refresh, which reads the colour back.
 */
#include "window/ColorChoicePalette.h"

#include "window/PaletteFlowLayout.h"
#include "window/PaletteRow.h"

#include <QLabel>

ColorChoicePalette::ColorChoicePalette(AnnotationManagerViewModel &viewModel,
                                       const QList<QColor> &presetColors, Getter get, Setter set,
                                       Changed changed, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel), m_get(get)
{
    PaletteFlowLayout *row = PaletteRow::make(this, 8);
    row->addWidget(PaletteRow::caption(tr("Färg")));
    AnnotationManagerViewModel *model = &viewModel;
    m_swatches =
        PaletteRow::addSwatches(row, presetColors, [model, set](const QColor &c) { (model->*set)(c); });
    connect(&viewModel, changed, this, &ColorChoicePalette::refresh);
    // The signal tells only of later changes, so the colour set now is marked here.
    refresh();
}

void ColorChoicePalette::refresh()
{
    PaletteRow::select(m_swatches, (m_viewModel.*m_get)());
}
