/*
 * Lays out a row of kind buttons, stroke swatches, a width menu and fill swatches that edit the
 * shape settings of the view model. Each control writes through a setter, and the model's four
 * change signals lead back to refresh(), which reads the values again and marks the matching
 * controls. The chosen values live in the model alone, so a change made elsewhere shows up here
 * just as a click does.
 */
#include "window/ShapePaletteControls.h"

#include "document/SystemColor.h"
#include "window/ColorSwatch.h"
#include "window/PaletteFlowLayout.h"
#include "window/PaletteRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// With no default case, a compiler that checks enum switches can point out a kind added later;
// until it gets a case, such a kind has an empty symbol name.
QString symbolOf(ShapeType type)
{
    switch (type) {
    case ShapeType::rectangle:
        return "rectangle";
    case ShapeType::ellipse:
        return "oval";
    case ShapeType::line:
        return "line.diagonal";
    }
    return {};
}

} // namespace

QList<QColor> ShapePaletteControls::strokeColors()
{
    return {SystemColor::red(),    SystemColor::blue(), SystemColor::green(),
            SystemColor::orange(), Qt::black,           SystemColor::purple()};
}

// Keep these whole numbers: the menu's label cuts the fraction off, so 2.5 would read "2pt".
QList<double> ShapePaletteControls::lineWidths()
{
    return {1, 2, 3, 5, 8};
}

QList<QColor> ShapePaletteControls::fillColors()
{
    return {SystemColor::yellow(), SystemColor::blue(), SystemColor::green(), Qt::white};
}

ShapePaletteControls::ShapePaletteControls(AnnotationManagerViewModel &viewModel, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel), m_widthMenu(new QComboBox),
      m_noFill(new ColorSwatch(SystemColor::clear()))
{
    PaletteFlowLayout *row = PaletteRow::make(this, 12);
    auto *kinds = new QHBoxLayout;
    kinds->setSpacing(4);
    for (ShapeType type : allCases<ShapeType>()) {
        QToolButton *button = PaletteRow::symbolButton(symbolOf(type), rawValue(type));
        connect(button, &QToolButton::clicked, this, [this, type] {
            if (m_viewModel.shapeType() != type)
                m_viewModel.setShapeType(type);
            // Choosing the kind that is already current calls no setter, so no change signal can
            // be counted on; this call puts the marks right in that case too.
            refresh();
        });
        kinds->addWidget(button);
        m_typeButtons.insert(type, button);
    }
    row->addLayout(kinds);
    row->addWidget(PaletteRow::separator());
    row->addWidget(PaletteRow::caption(tr("Linje")));
    AnnotationManagerViewModel *model = &viewModel;
    m_strokeSwatches = PaletteRow::addSwatches(row, strokeColors(),
                                               [model](const QColor &c) { model->setShapeStrokeColor(c); });
    row->addWidget(PaletteRow::separator());
    row->addWidget(PaletteRow::caption(tr("Bredd")));
    m_widthMenu->setFixedWidth(64);
    m_widthMenu->setAccessibleName(tr("Bredd"));
    // The number travels as item data beside its label, "3pt" with 3.0. Both the handler below and
    // refresh() use the data, so the label can change freely.
    for (double width : lineWidths())
        m_widthMenu->addItem(QString::number(qint64(width)) + "pt", width);
    // activated comes only from a user's choice, not from setCurrentIndex(), so refresh() does not
    // write the width back.
    connect(m_widthMenu, &QComboBox::activated, this,
            [this](int index) { m_viewModel.setShapeLineWidth(m_widthMenu->itemData(index).toDouble()); });
    row->addWidget(m_widthMenu);
    row->addWidget(PaletteRow::separator());
    row->addWidget(PaletteRow::caption(tr("Fyllning")));
    m_noFill->setNoFill(true);
    m_noFill->setAccessibleName(tr("Ingen fyllning"));
    connect(m_noFill, &ColorSwatch::clicked, this,
            [this] { m_viewModel.setShapeFillColor(SystemColor::clear()); });
    row->addWidget(m_noFill);
    m_fillSwatches =
        PaletteRow::addSwatches(row, fillColors(), [model](const QColor &c) { model->setShapeFillColor(c); });

    // The braced list compiles only while the four signals share one signature, since auto needs a
    // single type.
    for (auto changed :
         {&AnnotationManagerViewModel::shapeTypeChanged, &AnnotationManagerViewModel::shapeStrokeColorChanged,
          &AnnotationManagerViewModel::shapeFillColorChanged,
          &AnnotationManagerViewModel::shapeLineWidthChanged})
        connect(&viewModel, changed, this, &ShapePaletteControls::refresh);
    refresh();
}

void ShapePaletteControls::refresh()
{
    for (auto it = m_typeButtons.cbegin(); it != m_typeButtons.cend(); ++it)
        PaletteRow::setChosen(it.value(), it.key() == m_viewModel.shapeType());
    PaletteRow::select(m_strokeSwatches, m_viewModel.shapeStrokeColor());
    {
        const QSignalBlocker quiet(m_widthMenu);
        // findData() gives -1 for a width that is not in the list, such as 4, and the menu then
        // shows no choice instead of a wrong one.
        m_widthMenu->setCurrentIndex(m_widthMenu->findData(m_viewModel.shapeLineWidth()));
    }
    const QColor fill = m_viewModel.shapeFillColor();
    m_noFill->setSelected(AnnotationManagerViewModel::isClear(fill));
    // A clear fill is marked on the no-fill swatch alone: the presets are handed an invalid
    // colour, which equals none of them.
    PaletteRow::select(m_fillSwatches, AnnotationManagerViewModel::isClear(fill) ? QColor() : fill);
}
