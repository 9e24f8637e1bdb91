// The tool-options row under the window toolbar for one tab: an icon button for each tool of a
// fixed list (the user's tool settings do not change it). The selected button is always the
// window's active tool (none for a tool without a button); a click asks the window state for the
// tool, whose rules may refuse it. After the buttons, the colour of the tool in use as a swatch
// that opens its palette. While the fields tool is active the row gives its place to the field
// tool row the layout shows under it: no buttons, no swatch, no height.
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
class ToolBarButton;

class ToolOptionsRow : public QWidget {
    Q_OBJECT

public:
    // The tools with a button, in their order: no markup, stamp or fields.
    static const QList<ActiveTool> &rowTools();

    ToolOptionsRow(AppState &state, DocumentTab &tab, QWidget *parent = nullptr);

    DocumentTab *tab() const;
    // The button of the tool, null for a tool without one.
    ToolBarButton *button(ActiveTool tool) const { return m_buttons.value(tool); }
    // The swatch of the colour section, shown while colorTool gives a tool with a colour.
    ColorButton *colorButton() const { return m_colorButton; }

    // The tool whose colour and palette the row offers: the active markup tool (not text
    // editing), or with the select tool the shape tool while a square, circle or line is selected.
    std::optional<ActiveTool> colorTool() const;
    // That tool's colour in the tab's tool state; none for tools without one.
    std::optional<QColor> color(ActiveTool tool) const;

private:
    void showActiveTool();
    void showColorSection();

    AppState &m_state;
    QPointer<DocumentTab> m_tab;
    QHBoxLayout *m_row;
    QHash<ActiveTool, ToolBarButton *> m_buttons;
    QWidget *m_colorDivider = nullptr;
    ColorButton *m_colorButton = nullptr;
};
