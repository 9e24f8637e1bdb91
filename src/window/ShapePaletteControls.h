// The shape tool's palette: the kind the next drag draws, stroke colour, line width and fill. The
// stroke, width and fill also restyle the annotation selected on the canvas (the tool state does
// that); the kind never touches it.
#pragma once

#include "document/AnnotationManagerViewModel.h"

#include <QHash>
#include <QWidget>

class ColorSwatch;
class QComboBox;
class QToolButton;

class ShapePaletteControls : public QWidget {
    Q_OBJECT

public:
    explicit ShapePaletteControls(AnnotationManagerViewModel &viewModel, QWidget *parent = nullptr);

    static QList<QColor> strokeColors();
    static QList<double> lineWidths();
    static QList<QColor> fillColors();

    QToolButton *shapeTypeButton(ShapeType type) const { return m_typeButtons.value(type); }
    QList<ColorSwatch *> strokeSwatches() const { return m_strokeSwatches; }
    QComboBox *widthMenu() const { return m_widthMenu; }
    ColorSwatch *noFillSwatch() const { return m_noFill; }
    QList<ColorSwatch *> fillSwatches() const { return m_fillSwatches; }

private:
    void refresh();

    AnnotationManagerViewModel &m_viewModel;
    QHash<ShapeType, QToolButton *> m_typeButtons;
    QList<ColorSwatch *> m_strokeSwatches;
    QComboBox *m_widthMenu;
    ColorSwatch *m_noFill;
    QList<ColorSwatch *> m_fillSwatches;
};
