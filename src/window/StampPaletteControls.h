// The stamp tool's palette: which stamp a click places, one framed label per template, told apart
// by identity.
#pragma once

#include <QWidget>

class AnnotationManagerViewModel;
class PaletteFlowLayout;
class QToolButton;

class StampPaletteControls : public QWidget {
    Q_OBJECT

public:
    explicit StampPaletteControls(AnnotationManagerViewModel &viewModel, QWidget *parent = nullptr);

    QList<QToolButton *> stampButtons() const { return m_buttons; }

private:
    void rebuild();
    void refresh();

    AnnotationManagerViewModel &m_viewModel;
    PaletteFlowLayout *m_row;
    QList<QToolButton *> m_buttons;
};
