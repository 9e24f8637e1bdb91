// The tool-options row under the window toolbar for one tab: one checkable button per tool the
// settings show, in tool-row order. The checked button is always the window's active tool (none
// when that tool is hidden); a click asks the window state for the tool, whose rules may refuse it.
// After the buttons, the colour of the tool in use as a swatch that opens its palette.
#pragma once

#include "settings/ActiveTool.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppState;
class DocumentTab;
class ColorButton;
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
    // The swatch of the colour section, shown while colorTool gives a tool with a colour.
    ColorButton *colorButton() const { return m_colorButton; }

    // The tool whose colour and palette the row offers: the active markup tool (not text
    // editing), or with the select tool the shape tool while a square, circle or line is selected.
    std::optional<ActiveTool> colorTool() const;
    // That tool's colour in the tab's tool state; none for tools without one.
    std::optional<QColor> color(ActiveTool tool) const;

private:
    void rebuildButtons();
    void showActiveTool();
    void showColorSection();

    AppState &m_state;
    SettingsStore &m_settings;
    QPointer<DocumentTab> m_tab;
    QHBoxLayout *m_row;
    QHash<ActiveTool, QToolButton *> m_buttons;
    QWidget *m_colorDivider = nullptr;
    ColorButton *m_colorButton = nullptr;
};
