/*
 * Edits the default view mode and default zoom directly in the settings store. The radio buttons
 * are generated from allCases<ViewMode>() and kept in a hash by mode, so that showSettings() can
 * find the one to check. Every edit is written at once, and the store's two change signals bring
 * the controls back in line with it.
 */
#include "settingswindow/DisplaySettingsPane.h"

#include "settings/SettingsStore.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kZoomStepsPerUnit = 4; // 25 % per position

} // namespace

DisplaySettingsPane::DisplaySettingsPane(SettingsStore &settings, QWidget *parent)
    : SettingsForm(parent), m_settings(settings), m_zoom(new QSlider(Qt::Horizontal)), m_zoomText(new QLabel)
{
    QVBoxLayout *display = addSection(tr("Visning"));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new QLabel(tr("Visa dokument som")), 0, Qt::AlignTop);
    auto *options = new QVBoxLayout;
    options->setSpacing(6);
    auto *group = new QButtonGroup(this);
    for (const ViewMode mode : allCases<ViewMode>()) {
        auto *button = new QRadioButton(displayTitle(mode));
        button->setIcon(systemSymbol(systemImage(mode)));
        group->addButton(button);
        options->addWidget(button);
        m_viewModes.insert(mode, button);
        connect(button, &QRadioButton::toggled, this, [this, mode](bool on) {
            // Choosing a mode toggles two buttons, one off and one on. Only the one switched on
            // may write its mode.
            if (on)
                m_settings.setDefaultViewMode(mode);
        });
    }
    row->addLayout(options);
    row->addStretch();
    display->addLayout(row);

    QVBoxLayout *zoom = addSection(tr("Zoom"));
    zoom->setSpacing(6);
    auto *sliderRow = new QHBoxLayout;
    // Must come before valueChanged is connected: the range moves a new slider from 0 to 1, which
    // would otherwise store a zoom of 1 / 4 = 0.25.
    m_zoom->setRange(1, 16);
    m_zoom->setSingleStep(1);
    m_zoom->setPageStep(1);
    m_zoom->setTickPosition(QSlider::NoTicks);
    QFont digits = QApplication::font();
    digits.setPointSizeF(digits.pointSizeF() * 0.95);
    digits.setWeight(QFont::Medium);
    m_zoomText->setFont(digits);
    m_zoomText->setFixedWidth(44);
    m_zoomText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sliderRow->addWidget(m_zoom, 1);
    sliderRow->addWidget(m_zoomText);
    zoom->addLayout(sliderRow);
    auto *note = new ToneLabel(tr("Gäller när du öppnar ett dokument."), TextTone::secondary);
    note->setRelativeFont(0.85);
    zoom->addWidget(note);
    connect(m_zoom, &QSlider::valueChanged, this,
            [this](int position) { m_settings.setDefaultZoom(position / kZoomStepsPerUnit); });

    connect(&m_settings, &SettingsStore::defaultViewModeChanged, this, &DisplaySettingsPane::showSettings);
    connect(&m_settings, &SettingsStore::defaultZoomChanged, this, &DisplaySettingsPane::showSettings);
    showSettings();
}

void DisplaySettingsPane::showSettings()
{
    // The buttons are exclusive: checking one unchecks the others.
    if (QRadioButton *button = m_viewModes.value(m_settings.defaultViewMode())) {
        // This silences the newly checked button only. The one it unchecks still emits
        // toggled(false), which its handler ignores.
        const QSignalBlocker block(button);
        button->setChecked(true);
    }
    // The store can hold zooms the slider cannot show. A stored 10.0 gives position 40, which the
    // slider limits to 16; unblocked, that would write 4.0 back. The label still uses the stored
    // value.
    const QSignalBlocker block(m_zoom);
    m_zoom->setValue(int(std::lround(m_settings.defaultZoom() * kZoomStepsPerUnit)));
    m_zoomText->setText(percentText(m_settings.defaultZoom()));
}
