// The "Verktyg" settings pane: one switch per configurable tool deciding whether it is among the
// visible tools. The last visible tool cannot be switched off, counting every tool of the stored set.
#pragma once

#include "settings/ActiveTool.h"
#include "settingswindow/SettingsForm.h"

#include <QHash>

class QCheckBox;
class SettingsStore;

class ToolsSettingsPane : public SettingsForm {
    Q_OBJECT

public:
    explicit ToolsSettingsPane(SettingsStore &settings, QWidget *parent = nullptr);

    // select, markup, text, addText, editText, shape, stamp, signature.
    static QList<ActiveTool> configurableTools();

    QCheckBox *toggle(ActiveTool tool) const { return m_toggles.value(tool); }

private:
    void setVisible(ActiveTool tool, bool visible);
    void showSettings();

    SettingsStore &m_settings;
    QHash<ActiveTool, QCheckBox *> m_toggles;
};

// The one-letter shortcut of a tool on a small rounded key cap.
class KeyBadge : public QWidget {
    Q_OBJECT

public:
    explicit KeyBadge(const QString &letter, QWidget *parent = nullptr);

    QString letter() const { return m_letter; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont badgeFont() const;

    QString m_letter;
};
