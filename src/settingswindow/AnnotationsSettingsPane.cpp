/*
 * Edits the markup colours and the highlight opacity directly in the settings store. A picked
 * colour or a moved slider is written at once. The store's change signals then lead back to
 * showSettings(), which reloads every control, so the pane also follows changes made elsewhere.
 */
#include "settingswindow/AnnotationsSettingsPane.h"

#include "settings/SettingsStore.h"
#include "widgets/ColorWell.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kOpacityStepsPerUnit = 20; // 5 % per position

} // namespace

AnnotationsSettingsPane::AnnotationsSettingsPane(SettingsStore &settings, QWidget *parent)
    : SettingsForm(parent), m_settings(settings), m_highlight(new ColorWell), m_underline(new ColorWell),
      m_strikethrough(new ColorWell), m_opacity(new QSlider(Qt::Horizontal)), m_opacityText(new QLabel)
{
    QVBoxLayout *highlight = addSection(tr("Överstrykning"));
    addLabelledRow(highlight, tr("Färg"), m_highlight);
    auto *opacityRow = new QHBoxLayout;
    opacityRow->setSpacing(10);
    opacityRow->addWidget(new QLabel(tr("Opacitet")));
    // Must precede the valueChanged connection: a new slider stands at 0, so setting the range
    // moves it to 2, and a connected handler would overwrite the stored opacity with 2 / 20 = 0.1.
    m_opacity->setRange(2, 20);
    m_opacity->setSingleStep(1);
    m_opacity->setPageStep(1);
    opacityRow->addWidget(m_opacity, 1);
    QFont digits = QApplication::font();
    digits.setPointSizeF(digits.pointSizeF() * 0.95);
    m_opacityText->setFont(digits);
    // The fixed width keeps the slider from changing length as the text changes.
    m_opacityText->setFixedWidth(36);
    m_opacityText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    opacityRow->addWidget(m_opacityText);
    highlight->addLayout(opacityRow);

    addLabelledRow(addSection(tr("Understrykning")), tr("Färg"), m_underline);
    addLabelledRow(addSection(tr("Genomstrykning")), tr("Färg"), m_strikethrough);

    connect(m_highlight, &ColorWell::colorPicked, this,
            [this](const QColor &color) { m_settings.setHighlightColor(color); });
    connect(m_underline, &ColorWell::colorPicked, this,
            [this](const QColor &color) { m_settings.setUnderlineColor(color); });
    connect(m_strikethrough, &ColorWell::colorPicked, this,
            [this](const QColor &color) { m_settings.setStrikethroughColor(color); });
    // The divisor is a double, so position 13 stores 13 / 20 = 0.65.
    connect(m_opacity, &QSlider::valueChanged, this,
            [this](int position) { m_settings.setHighlightOpacity(position / kOpacityStepsPerUnit); });

    for (const auto signal :
         {&SettingsStore::highlightColorChanged, &SettingsStore::underlineColorChanged,
          &SettingsStore::strikethroughColorChanged, &SettingsStore::highlightOpacityChanged})
        connect(&m_settings, signal, this, &AnnotationsSettingsPane::showSettings);
    showSettings();
}

void AnnotationsSettingsPane::showSettings()
{
    m_highlight->setColor(m_settings.highlightColor());
    m_underline->setColor(m_settings.underlineColor());
    m_strikethrough->setColor(m_settings.strikethroughColor());
    // Showing a value must not write it back. A stored 0.33 gives 6.6 and rounds to position 7;
    // unblocked, the slider would replace it with 0.35. The label is made from the stored value,
    // not from the position.
    const QSignalBlocker block(m_opacity);
    m_opacity->setValue(int(std::lround(m_settings.highlightOpacity() * kOpacityStepsPerUnit)));
    m_opacityText->setText(percentText(m_settings.highlightOpacity()));
}
