#include "app/CanvasInlineEditBinding.h"

#include "canvas/DrawablePDFView.h"
#include "canvas/InlineEditorBackground.h"
#include "canvas/InlineTextEditorOverlay.h"
#include "canvas/PDFKitView.h"
#include "document/DocumentTab.h"
#include "document/PDFViewerViewModel.h"
#include "pagetools/DocumentScreenInlineEdit.h"
#include "pagetools/InlineEditFrame.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// The editor's own margins and edge around its text.
constexpr double textRoom = 8;

} // namespace

CanvasInlineEditBinding::CanvasInlineEditBinding(PDFKitView &canvas, AppState &state, DocumentTab &tab)
    : QObject(&canvas), m_canvas(&canvas), m_tab(&tab), m_edit(new DocumentScreenInlineEdit(state, tab, this))
{
    PDFKitView::Inputs inputs = canvas.inputs();
    inputs.onTextLineTapped = [this](const PDFTextLine &line, const QRectF &viewRect, int pageIndex) {
        m_edit->beginInlineEdit(line, viewRect, pageIndex);
    };
    canvas.setInputs(inputs);
    connect(m_edit, &DocumentScreenInlineEdit::inlineEditChanged, this, &CanvasInlineEditBinding::showEditor);
    connect(m_edit, &DocumentScreenInlineEdit::inlineEditTextChanged, this, [this] {
        if (m_editor)
            m_editor->editor()->setText(m_edit->inlineEditText());
    });
}

InlineEditorBackground *CanvasInlineEditBinding::editor() const
{
    return m_editor;
}

// Each edit gets an editor of its own, which takes the keyboard once when it shows.
void CanvasInlineEditBinding::showEditor()
{
    if (m_editor) {
        m_editor->hide();
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    const std::optional<PDFTextLine> &line = m_edit->inlineEditLine();
    if (!line || !m_canvas || !m_tab || !m_canvas->drawableView())
        return;
    const InlineEditFrame frame =
        InlineEditFrame::forLine(*line, m_tab->viewerViewModel().scaleFactor(), m_edit->inlineEditViewRect());
    m_editor = new InlineEditorBackground(m_canvas->drawableView()->viewport());
    InlineTextEditorOverlay *field = m_editor->editor();
    field->setLook(frame.fontSize, line->fontName, frame.textColor, frame.multiLine);
    field->setText(m_edit->inlineEditText());
    connect(field, &InlineTextEditorOverlay::textEdited, m_edit,
            &DocumentScreenInlineEdit::setInlineEditText);
    connect(field, &InlineTextEditorOverlay::committed, m_edit, &DocumentScreenInlineEdit::commitInlineEdit);
    connect(field, &InlineTextEditorOverlay::cancelled, m_edit, &DocumentScreenInlineEdit::cancelInlineEdit);
    // The line's own text is never cut: the installed face may run a little wider than the PDF's.
    QRectF placed = frame.frame;
    const QFontMetricsF metrics(field->font());
    double widest = 0;
    for (const QString &part : m_edit->inlineEditText().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(part));
    if (!frame.multiLine)
        placed.setWidth(std::max(placed.width(), std::ceil(widest) + textRoom));
    m_editor->setGeometry(placed.toAlignedRect());
    m_editor->show();
    m_editor->raise();
}
