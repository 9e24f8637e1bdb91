// The tool-options row under the window toolbar for one tab: an icon button for each tool of a
// fixed list, each shown while the user's tool settings keep its tool visible (the stamp only when
// ticked) and the tab allows it. The selected button is always the window's active tool (none for a tool
// without a button); a click asks the window state for the tool, whose rules may refuse it. After the
// buttons, the colour of the tool in use as a swatch that opens its palette, or, for a tool with a
// palette but no colour, that palette itself (a comment's or signature's hint, the stamp chooser):
// beside the buttons where it fits whole, else on a line of its own under them, the row then
// taller by that line.
// While the fields tool is active the row gives its place to the field tool row the layout shows
// under it: no buttons, no swatch, no height.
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
class SettingsStore;
class ToolBarButton;

class ToolOptionsRow : public QWidget {
    Q_OBJECT

public:
    // The tools with a button, in their order: no markup or fields.
    static const QList<ActiveTool> &rowTools();
    // The tool of the tool settings that shows or hides tool's button: markup governs the
    // highlight, underline and strikethrough buttons.
    static ActiveTool settingFor(ActiveTool tool);

    ToolOptionsRow(AppState &state, SettingsStore &settings, DocumentTab &tab, QWidget *parent = nullptr);

    DocumentTab *tab() const;
    // The button of the tool, null for a tool without one.
    ToolBarButton *button(ActiveTool tool) const { return m_buttons.value(tool); }
    // The swatch of the colour section, shown while colorTool gives a tool with a colour.
    ColorButton *colorButton() const { return m_colorButton; }
    // The palette shown in the row itself for the active tool, null when there is none.
    QWidget *inlinePalette() const { return m_inlinePalette; }
    // Whether that palette stands on a line of its own under the buttons.
    bool paletteHasALineOfItsOwn() const;

    // The tool whose colour and palette the row offers: the active markup tool (not text
    // editing), or with the select tool the shape tool while a square, circle or line is selected.
    std::optional<ActiveTool> colorTool() const;
    // That tool's colour in the tab's tool state; none for tools without one.
    std::optional<QColor> color(ActiveTool tool) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The width the first line leaves after its buttons and swatch.
    int besideButtons() const;
    void placeInlinePalette();
    void showActiveTool();
    void showColorSection();
    void showInlinePalette();
    void showVisibleButtons();

    AppState &m_state;
    SettingsStore &m_settings;
    QPointer<DocumentTab> m_tab;
    QWidget *m_firstLine;
    QHBoxLayout *m_row;
    QHBoxLayout *m_paletteLine;
    QHash<ActiveTool, ToolBarButton *> m_buttons;
    QWidget *m_colorDivider = nullptr;
    ColorButton *m_colorButton = nullptr;
    QWidget *m_inlinePalette = nullptr;
    std::optional<ActiveTool> m_inlineTool;
};
