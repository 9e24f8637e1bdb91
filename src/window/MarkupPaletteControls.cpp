#include "window/MarkupPaletteControls.h"

#include "window/OpacitySlider.h"
#include "window/PaletteFlowLayout.h"
#include "window/PaletteRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

QString symbolOf(MarkupSubtool subtool)
{
    switch (subtool) {
    case MarkupSubtool::highlight:
        return "a.square.fill";
    case MarkupSubtool::underline:
        return "underline";
    case MarkupSubtool::strikethrough:
        return "strikethrough";
    }
    return {};
}

} // namespace

MarkupPaletteControls::MarkupPaletteControls(AnnotationManagerViewModel &viewModel,
                                             const QList<QColor> &presetColors, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel)
{
    PaletteFlowLayout *row = PaletteRow::make(this, 10);
    auto *picker = new QHBoxLayout;
    picker->setSpacing(4);
    for (MarkupSubtool subtool : allCases<MarkupSubtool>()) {
        QToolButton *button = PaletteRow::symbolButton(symbolOf(subtool), rawValue(subtool));
        connect(button, &QToolButton::clicked, this, [this, subtool] {
            m_viewModel.setMarkupSubtool(subtool);
            refresh();
        });
        picker->addWidget(button);
        m_subtoolButtons.insert(subtool, button);
    }
    row->addLayout(picker);
    row->addWidget(PaletteRow::separator());
    m_swatches = PaletteRow::addSwatches(row, presetColors, [this](const QColor &c) { setCurrentColor(c); });
    m_opacityItems << PaletteRow::separator() << PaletteRow::caption(tr("Opacitet"));
    for (QWidget *item : m_opacityItems)
        row->addWidget(item);
    m_opacity = new OpacitySlider(viewModel);
    row->addWidget(m_opacity);

    for (auto changed : {&AnnotationManagerViewModel::markupSubtoolChanged,
                         &AnnotationManagerViewModel::highlightColorChanged,
                         &AnnotationManagerViewModel::underlineColorChanged,
                         &AnnotationManagerViewModel::strikethroughColorChanged})
        connect(&viewModel, changed, this, &MarkupPaletteControls::refresh);
    refresh();
}

QColor MarkupPaletteControls::currentColor() const
{
    switch (m_viewModel.markupSubtool()) {
    case MarkupSubtool::highlight:
        return m_viewModel.highlightColor();
    case MarkupSubtool::underline:
        return m_viewModel.underlineColor();
    case MarkupSubtool::strikethrough:
        return m_viewModel.strikethroughColor();
    }
    return {};
}

void MarkupPaletteControls::setCurrentColor(const QColor &color)
{
    switch (m_viewModel.markupSubtool()) {
    case MarkupSubtool::highlight:
        m_viewModel.setHighlightColor(color);
        break;
    case MarkupSubtool::underline:
        m_viewModel.setUnderlineColor(color);
        break;
    case MarkupSubtool::strikethrough:
        m_viewModel.setStrikethroughColor(color);
        break;
    }
}

void MarkupPaletteControls::refresh()
{
    for (auto it = m_subtoolButtons.cbegin(); it != m_subtoolButtons.cend(); ++it)
        PaletteRow::setChosen(it.value(), it.key() == m_viewModel.markupSubtool());
    PaletteRow::select(m_swatches, currentColor());
    const bool highlighting = m_viewModel.markupSubtool() == MarkupSubtool::highlight;
    for (QWidget *item : m_opacityItems)
        item->setVisible(highlighting);
    m_opacity->setVisible(highlighting);
}
