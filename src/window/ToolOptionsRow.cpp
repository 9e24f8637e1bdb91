/*
 * Builds the row of tool buttons with a colour swatch after them and, for tools without a colour,
 * a palette set into the row itself. A change of active tool goes through showActiveTool, which
 * refreshes selection, button visibility, palette and swatch before the height is settled. Changes
 * in the tab's lock or the annotation colours refresh only the part they touch. The palette moves
 * between the button line and a second line below as the width allows, and the widget's fixed
 * height follows it.
 */
#include "window/ToolOptionsRow.h"

#include "document/AnnotationManagerViewModel.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "settings/SettingsStore.h"
#include "widgets/Divider.h"
#include "widgets/SystemSymbol.h"
#include "window/AnnotationToolPaletteView.h"
#include "window/ColorButton.h"
#include "window/ToolBarButton.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int rowHeight = 38;
// Under a palette on a line of its own.
constexpr int paletteLineBottom = 8;

} // namespace

// The constructor makes one button per entry, in this order. A tool left out of the list, such as
// fields or markup, can still be active; then no button looks selected.
const QList<ActiveTool> &ToolOptionsRow::rowTools()
{
    static const QList<ActiveTool> tools{
        ActiveTool::select, ActiveTool::highlight, ActiveTool::underline, ActiveTool::strikethrough,
        ActiveTool::text,   ActiveTool::addText,   ActiveTool::editText,  ActiveTool::shape,
        ActiveTool::stamp,  ActiveTool::signature};
    return tools;
}

// The three text markup tools share one visibility setting, so the settings show or hide them
// together. Other tools are their own setting.
ActiveTool ToolOptionsRow::settingFor(ActiveTool tool)
{
    switch (tool) {
    case ActiveTool::highlight:
    case ActiveTool::underline:
    case ActiveTool::strikethrough:
        return ActiveTool::markup;
    default:
        return tool;
    }
}

ToolOptionsRow::ToolOptionsRow(AppState &state, SettingsStore &settings, DocumentTab &tab, QWidget *parent)
    : QWidget(parent), m_state(state), m_settings(settings), m_tab(&tab), m_firstLine(new QWidget(this)),
      m_row(new QHBoxLayout(m_firstLine)), m_paletteLine(new QHBoxLayout)
{
    auto *lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->addWidget(m_firstLine);
    lines->addLayout(m_paletteLine);
    m_firstLine->setFixedHeight(rowHeight);
    m_row->setContentsMargins(10, 0, 10, 0);
    m_row->setSpacing(2);
    m_paletteLine->setContentsMargins(10, 0, 10, paletteLineBottom);
    // The palette is inserted before this stretch, which keeps it at the left when it is narrower
    // than the line.
    m_paletteLine->addStretch(1);
    setFixedHeight(rowHeight);
    connect(&m_state, &AppState::activeToolChanged, this, &ToolOptionsRow::showActiveTool);
    connect(&m_settings, &SettingsStore::visibleToolsChanged, this, &ToolOptionsRow::showVisibleButtons);
    // A lock that comes or goes takes the refused tools' buttons away or brings them back.
    for (auto changed :
         {&DocumentTab::fileCheckChanged, &DocumentTab::draftChanged, &DocumentTab::serverDetailChanged})
        connect(&tab, changed, this, &ToolOptionsRow::showVisibleButtons);
    AnnotationManagerViewModel *model = &tab.annotationViewModel();
    for (auto changed :
         {&AnnotationManagerViewModel::highlightColorChanged,
          &AnnotationManagerViewModel::underlineColorChanged,
          &AnnotationManagerViewModel::strikethroughColorChanged,
          &AnnotationManagerViewModel::markupSubtoolChanged, &AnnotationManagerViewModel::textBoxColorChanged,
          &AnnotationManagerViewModel::shapeStrokeColorChanged,
          &AnnotationManagerViewModel::selectedAnnotationChanged})
        connect(model, changed, this, &ToolOptionsRow::showColorSection);

    // The buttons start as children of this widget, but adding them to m_row hands them to
    // m_firstLine, the widget that layout belongs to.
    for (ActiveTool tool : rowTools()) {
        auto *button = new ToolBarButton(displayTitle(tool), systemImage(tool), false, this);
        // The rules may refuse the tool: the selected look always comes back from the window state.
        connect(button, &QAbstractButton::clicked, this, [this, tool] {
            m_state.setActiveTool(tool);
            showActiveTool();
        });
        m_row->addWidget(button);
        m_buttons.insert(tool, button);
    }
    m_colorDivider = new QWidget(this);
    auto *padded = new QHBoxLayout(m_colorDivider);
    padded->setContentsMargins(6, 0, 6, 0);
    QFrame *line = makeDivider(Qt::Vertical);
    line->setFixedHeight(18);
    padded->addWidget(line);
    m_row->addWidget(m_colorDivider);
    m_colorButton = new ColorButton(this);
    // The tool is worked out when the content is asked for, not when the callback is set, so it
    // matches the active tool and selection of that moment.
    m_colorButton->content = [this]() -> QWidget * {
        const std::optional<ActiveTool> tool = colorTool();
        if (!tool || !m_tab)
            return nullptr;
        return AnnotationToolPaletteView::paletteContent(*tool, m_tab->annotationViewModel());
    };
    // Over the page view under the row, never the columns beside it.
    m_colorButton->area = [this] {
        const QPoint topLeft = mapToGlobal(QPoint(0, height()));
        return QRect(topLeft, QSize(width(), window()->geometry().bottom() - topLeft.y()));
    };
    m_row->addWidget(m_colorButton);
    m_row->addStretch(1);
    showActiveTool();
}

// The tool whose colour the swatch stands for. With the select tool, a selected square, circle or
// line counts as the shape tool. A tool returned here may still have no colour; color() settles
// that, so callers check both.
std::optional<ActiveTool> ToolOptionsRow::colorTool() const
{
    const ActiveTool tool = m_state.activeTool();
    if (isMarkupTool(tool) && tool != ActiveTool::editText)
        return tool;
    if (tool != ActiveTool::select || !m_tab)
        return std::nullopt;
    const auto selected = m_tab->annotationViewModel().selectedAnnotation();
    if (!selected)
        return std::nullopt;
    const QString type = selected->subtype();
    if (type == "Square" || type == "Circle" || type == "Line")
        return ActiveTool::shape;
    return std::nullopt;
}

// The general markup tool has no colour of its own and takes that of its current subtool: with
// underline chosen, it gives the same colour as the underline tool. No value means the swatch
// stays hidden.
std::optional<QColor> ToolOptionsRow::color(ActiveTool tool) const
{
    if (!m_tab)
        return std::nullopt;
    const AnnotationManagerViewModel &model = m_tab->annotationViewModel();
    switch (tool) {
    case ActiveTool::markup:
        switch (model.markupSubtool()) {
        case MarkupSubtool::highlight:
            return model.highlightColor();
        case MarkupSubtool::underline:
            return model.underlineColor();
        case MarkupSubtool::strikethrough:
            return model.strikethroughColor();
        }
        return std::nullopt;
    case ActiveTool::highlight:
        return model.highlightColor();
    case ActiveTool::underline:
        return model.underlineColor();
    case ActiveTool::strikethrough:
        return model.strikethroughColor();
    case ActiveTool::addText:
        return model.textBoxColor();
    case ActiveTool::shape:
        return model.shapeStrokeColor();
    default:
        return std::nullopt;
    }
}

void ToolOptionsRow::showColorSection()
{
    if (!m_colorButton)
        return;
    const std::optional<ActiveTool> tool = colorTool();
    const std::optional<QColor> shown = tool ? color(*tool) : std::nullopt;
    // The divider separates the buttons from whatever follows on the same line, so a palette on
    // its own line does not call for it.
    m_colorDivider->setVisible(shown.has_value() || (m_inlinePalette && !paletteHasALineOfItsOwn()));
    m_colorButton->setVisible(shown.has_value());
    // Without a colour the swatch disappears, and a popup left open would belong to a tool no
    // longer in use.
    if (shown)
        m_colorButton->setColor(*shown);
    else if (QWidget *popup = m_colorButton->popup())
        popup->close();
}

void ToolOptionsRow::showInlinePalette()
{
    const ActiveTool tool = m_state.activeTool();
    // The tools with a palette but no colour show it in the colour section's place.
    const std::optional<ActiveTool> colored = colorTool();
    const bool inlineTool = m_tab && !(colored && color(*colored)) && tool != ActiveTool::fields;
    const std::optional<ActiveTool> wanted = inlineTool ? std::optional(tool) : std::nullopt;
    // The same tool keeps its palette widget instead of building it again. The tool is remembered
    // even when it has no palette, so an empty answer is not asked for twice.
    if (wanted == m_inlineTool)
        return;
    // Deleting the widget also takes it out of the layout that holds it. The pointer is cleared at
    // once because the placing code tests it.
    delete m_inlinePalette;
    m_inlinePalette = nullptr;
    m_inlineTool = wanted;
    if (wanted)
        m_inlinePalette = AnnotationToolPaletteView::paletteContent(*wanted, m_tab->annotationViewModel());
    if (!m_inlinePalette)
        return;
    m_inlinePalette->setParent(m_firstLine);
    // Starts on the button line, just after the swatch; placeInlinePalette then moves it down if
    // it does not fit.
    m_row->insertWidget(m_row->indexOf(m_colorButton) + 1, m_inlinePalette);
    m_inlinePalette->show();
    placeInlinePalette();
}

// The width left on the button line for a palette, which may be negative when the buttons alone
// are too wide. Each visible item costs its width plus one spacing: ten symbol buttons take 10 *
// (28 + 2) = 300. The stretch has no widget and is skipped.
int ToolOptionsRow::besideButtons() const
{
    const QMargins margins = m_row->contentsMargins();
    // The divider before the palette counts whether shown yet or not, so where the palette goes
    // does not change what it is measured against.
    int used = margins.left() + margins.right() + m_colorDivider->sizeHint().width() + m_row->spacing();
    for (int i = 0; i < m_row->count(); ++i) {
        QWidget *item = m_row->itemAt(i)->widget();
        // isHidden() reflects an item's own state, so the sum is right even before the window is
        // on screen.
        if (item && item != m_inlinePalette && item != m_colorDivider && !item->isHidden())
            used += item->sizeHint().width() + m_row->spacing();
    }
    return width() - used;
}

// Chooses the palette's line and sets the total height. The fields tool collapses the row to 0. It
// runs on every resize and layout request, so it must change nothing when the palette is already
// in place.
void ToolOptionsRow::placeInlinePalette()
{
    const bool fields = m_state.activeTool() == ActiveTool::fields;
    int height = fields ? 0 : rowHeight;
    if (m_inlinePalette && !fields) {
        // After the swatch where it fits whole; else on a line of its own under the buttons, as
        // wide as the row, where a palette wraps its items and a hint is cut with "…" only when
        // narrower still.
        const bool beside = m_inlinePalette->sizeHint().width() <= besideButtons();
        // The palette is moved only if it is not on this line yet. Changing a widget's parent
        // hides it, hence the show() after each move.
        if (beside && m_row->indexOf(m_inlinePalette) < 0) {
            m_paletteLine->removeWidget(m_inlinePalette);
            m_inlinePalette->setParent(m_firstLine);
            m_row->insertWidget(m_row->indexOf(m_colorButton) + 1, m_inlinePalette);
            m_inlinePalette->show();
        } else if (!beside && m_paletteLine->indexOf(m_inlinePalette) < 0) {
            m_row->removeWidget(m_inlinePalette);
            m_inlinePalette->setParent(this);
            m_paletteLine->insertWidget(0, m_inlinePalette);
            m_inlinePalette->show();
        }
        m_colorDivider->setVisible(beside || m_colorButton->isVisibleTo(this));
        if (!beside) {
            const QMargins margins = m_paletteLine->contentsMargins();
            const int room = std::max(1, width() - margins.left() - margins.right());
            // A palette that wraps is measured at the width it will get: a row 300 wide leaves
            // 280, and if the palette then needs 24 the whole is 38 + 24 + 8 = 70 high.
            height += (m_inlinePalette->hasHeightForWidth() ? m_inlinePalette->heightForWidth(room)
                                                            : m_inlinePalette->sizeHint().height()) +
                      margins.bottom();
        }
    }
    // Setting a height asks for a new layout, which could lead back here, so an unchanged height
    // is left alone.
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

bool ToolOptionsRow::paletteHasALineOfItsOwn() const
{
    return m_inlinePalette && m_paletteLine->indexOf(m_inlinePalette) >= 0;
}

void ToolOptionsRow::resizeEvent(QResizeEvent *event)
{
    // A new width changes both whether the palette fits beside the buttons and how high it is when
    // it wraps.
    QWidget::resizeEvent(event);
    placeInlinePalette();
}

bool ToolOptionsRow::event(QEvent *event)
{
    // A palette or button that asks for another width may move the palette between the lines.
    if (event->type() == QEvent::LayoutRequest)
        placeInlinePalette();
    return QWidget::event(event);
}

// A button shows only if the fields tool is not active, its setting is on and the tab allows the
// tool. The setting is shared by the markup tools, but the tab is asked about each one separately.
void ToolOptionsRow::showVisibleButtons()
{
    const bool fields = m_state.activeTool() == ActiveTool::fields;
    const QSet<ActiveTool> visible = m_settings.visibleTools();
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setVisible(!fields && visible.contains(settingFor(it.key())) && m_tab &&
                               m_tab->allowsTool(it.key()));
}

// The order matters: the divider in showColorSection depends on the new palette, and the last step
// measures the room only after the buttons and swatch have their final visibility.
void ToolOptionsRow::showActiveTool()
{
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setSelected(it.key() == m_state.activeTool());
    showVisibleButtons();
    showInlinePalette();
    showColorSection();
    placeInlinePalette();
}

// May be null, which is why the methods here test m_tab before using it.
DocumentTab *ToolOptionsRow::tab() const
{
    return m_tab;
}
