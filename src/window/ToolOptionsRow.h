// The tool-options row under the window toolbar for one tab: one checkable button per tool the
// settings show, in tool-row order. The checked button is always the window's active tool (none
// when that tool is hidden); a click asks the window state for the tool, whose rules may refuse it.
#pragma once

#include "settings/ActiveTool.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class AppState;
class DocumentTab;
class QHBoxLayout;
class QToolButton;
class SettingsStore;

class ToolOptionsRow : public QWidget {
    Q_OBJECT

public:
    ToolOptionsRow(AppState &state, SettingsStore &settings, DocumentTab &tab, QWidget *parent = nullptr);

    DocumentTab *tab() const;
    // The button of the tool, null while the tool is hidden.
    QToolButton *button(ActiveTool tool) const { return m_buttons.value(tool); }

private:
    void rebuildButtons();
    void showActiveTool();

    AppState &m_state;
    SettingsStore &m_settings;
    QPointer<DocumentTab> m_tab;
    QHBoxLayout *m_row;
    QHash<ActiveTool, QToolButton *> m_buttons;
};
