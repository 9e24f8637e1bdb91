/*
 * Shows one checkable button per available stamp and keeps the chosen one marked. A new stamp list
 * goes through rebuild(), which makes the buttons anew, while a new selection only needs
 * refresh(), which restyles those already there. Buttons and stamps are matched by position, so
 * m_buttons has to keep the order of availableStamps().
 */
#include "window/StampPaletteControls.h"

#include "document/AnnotationManagerViewModel.h"
#include "widgets/ElidingToolButton.h"
#include "window/PaletteFlowLayout.h"
#include "window/PaletteRow.h"

#include <QLabel>
#include <QToolButton>

StampPaletteControls::StampPaletteControls(AnnotationManagerViewModel &viewModel, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel), m_row(PaletteRow::make(this, 8))
{
    m_row->addWidget(PaletteRow::caption(tr("Stämplar")));
    connect(&viewModel, &AnnotationManagerViewModel::availableStampsChanged, this,
            &StampPaletteControls::rebuild);
    connect(&viewModel, &AnnotationManagerViewModel::selectedStampChanged, this,
            &StampPaletteControls::refresh);
    rebuild();
}

void StampPaletteControls::rebuild()
{
    // The caption is not in m_buttons, so it outlives a rebuild and stays first in the row.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const StampTemplate &stamp : m_viewModel.availableStamps()) {
        // Cut with "…", the whole label in its tooltip, where the row is narrower than the stamps.
        auto *button = new ElidingToolButton;
        button->setText(stamp.label);
        button->setAccessibleName(stamp.label);
        button->setCheckable(true);
        button->setProperty("stampId", stamp.id);
        QFont font = button->font();
        font.setPointSize(10);
        font.setBold(true);
        button->setFont(font);
        // The stamp is captured by value because the loop's reference ends with the loop. A click
        // on a checkable button toggles it, so refresh() is called to check the chosen stamp again
        // when it is clicked twice.
        connect(button, &QToolButton::clicked, this, [this, stamp] {
            m_viewModel.setSelectedStamp(stamp);
            refresh();
        });
        m_row->addWidget(button);
        m_buttons << button;
    }
    refresh();
}

void StampPaletteControls::refresh()
{
    const auto chosen = m_viewModel.selectedStamp();
    const QList<StampTemplate> stamps = m_viewModel.availableStamps();
    // Stops at the shorter list, so a call made while the buttons and the model's stamps differ in
    // number stays in range.
    for (int i = 0; i < m_buttons.size() && i < stamps.size(); ++i) {
        const StampTemplate &stamp = stamps[i];
        const bool selected = chosen && chosen->id == stamp.id;
        m_buttons[i]->setChecked(selected);
        QColor tint = stamp.color;
        tint.setAlphaF(selected ? 0.12f : 0.0f);
        // HexArgb keeps the alpha that a plain name() would drop, which would paint the background
        // solid. The chosen stamp gets a faint tint and a 2.5px frame, the others a fully
        // transparent background and 1.5px.
        m_buttons[i]->setStyleSheet(
            QString("QToolButton { color: %1; background: %2; border: %3px solid %1; border-radius: 4px;"
                    " padding: 4px 8px; }")
                .arg(stamp.color.name(), tint.name(QColor::HexArgb), selected ? "2.5" : "1.5"));
    }
}
