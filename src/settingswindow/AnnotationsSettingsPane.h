// The "Markering" settings pane: the colours of highlights, underlines and strikethroughs, and the
// opacity of highlights (10 % to 100 % in steps of 5 %). Tool states created afterwards start from them.
#pragma once

#include "settingswindow/SettingsForm.h"

class ColorWell;
class QLabel;
class QSlider;
class SettingsStore;

class AnnotationsSettingsPane : public SettingsForm {
    Q_OBJECT

public:
    explicit AnnotationsSettingsPane(SettingsStore &settings, QWidget *parent = nullptr);

    ColorWell *highlightWell() const { return m_highlight; }
    ColorWell *underlineWell() const { return m_underline; }
    ColorWell *strikethroughWell() const { return m_strikethrough; }
    // Positions 2 … 20, 5 % each.
    QSlider *opacitySlider() const { return m_opacity; }
    QLabel *opacityLabel() const { return m_opacityText; }

private:
    void showSettings();

    SettingsStore &m_settings;
    ColorWell *m_highlight;
    ColorWell *m_underline;
    ColorWell *m_strikethrough;
    QSlider *m_opacity;
    QLabel *m_opacityText;
};
