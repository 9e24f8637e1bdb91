// The highlight opacity control of the markup palettes: 0.1 to 1.0 without steps (in
// thousandths), 80 wide, bound to the tool state's highlight opacity both ways.
#pragma once

#include <QSlider>

class AnnotationManagerViewModel;

class OpacitySlider : public QSlider {
    Q_OBJECT

public:
    static constexpr int scale = 1000;

    explicit OpacitySlider(AnnotationManagerViewModel &viewModel, QWidget *parent = nullptr);
};
