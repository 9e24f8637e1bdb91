#include "window/OpacitySlider.h"

#include "document/AnnotationManagerViewModel.h"

#include <QSignalBlocker>

#include <cmath>

OpacitySlider::OpacitySlider(AnnotationManagerViewModel &viewModel, QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setFixedWidth(80);
    setRange(scale / 10, scale);
    setAccessibleName(tr("Opacitet"));
    const auto show = [this, &viewModel] {
        const QSignalBlocker quiet(this);
        setValue(int(std::lround(viewModel.highlightOpacity() * scale)));
    };
    show();
    connect(&viewModel, &AnnotationManagerViewModel::highlightOpacityChanged, this, show);
    connect(this, &QSlider::valueChanged, &viewModel,
            [&viewModel](int value) { viewModel.setHighlightOpacity(double(value) / scale); });
}
