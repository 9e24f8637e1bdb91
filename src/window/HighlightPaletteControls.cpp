#include "window/HighlightPaletteControls.h"

#include "document/AnnotationManagerViewModel.h"
#include "window/OpacitySlider.h"
#include "window/PaletteFlowLayout.h"
#include "window/PaletteRow.h"

#include <QLabel>

HighlightPaletteControls::HighlightPaletteControls(AnnotationManagerViewModel &viewModel,
                                                   const QList<QColor> &presetColors, QWidget *parent)
    : QWidget(parent)
{
    PaletteFlowLayout *row = PaletteRow::make(this, 8);
    row->addWidget(PaletteRow::caption(tr("Färg")));
    AnnotationManagerViewModel *model = &viewModel;
    m_swatches =
        PaletteRow::addSwatches(row, presetColors, [model](const QColor &c) { model->setHighlightColor(c); });
    row->addWidget(PaletteRow::separator());
    row->addWidget(PaletteRow::caption(tr("Opacitet")));
    m_opacity = new OpacitySlider(viewModel);
    row->addWidget(m_opacity);
    const auto refresh = [this, model] { PaletteRow::select(m_swatches, model->highlightColor()); };
    connect(&viewModel, &AnnotationManagerViewModel::highlightColorChanged, this, refresh);
    refresh();
}
