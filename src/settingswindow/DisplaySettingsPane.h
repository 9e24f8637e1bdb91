// The "Visning" settings pane: how documents open (continuous pages or the page overview) and at
// which zoom, 25 % to 400 % in steps of 25 %. Changes apply to documents opened afterwards.
#pragma once

#include "settings/ViewMode.h"
#include "settingswindow/SettingsForm.h"

#include <QHash>

class QLabel;
class QRadioButton;
class QSlider;
class SettingsStore;

class DisplaySettingsPane : public SettingsForm {
    Q_OBJECT

public:
    explicit DisplaySettingsPane(SettingsStore &settings, QWidget *parent = nullptr);

    QRadioButton *viewModeButton(ViewMode mode) const { return m_viewModes.value(mode); }
    // Positions 1 … 16, a quarter of 100 % each.
    QSlider *zoomSlider() const { return m_zoom; }
    QLabel *zoomLabel() const { return m_zoomText; }

private:
    void showSettings();

    SettingsStore &m_settings;
    QHash<ViewMode, QRadioButton *> m_viewModes;
    QSlider *m_zoom;
    QLabel *m_zoomText;
};
