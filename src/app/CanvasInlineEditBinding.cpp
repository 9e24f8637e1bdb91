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
#include <QScrollBar>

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
    DrawablePDFView *view = canvas.drawableView();
    connect(view, &platform::PdfView::laidOut, this, &CanvasInlineEditBinding::followLine);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &CanvasInlineEditBinding::followLine);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CanvasInlineEditBinding::followLine);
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
    if (!m_edit->inlineEditLine() || !m_canvas || !m_tab || !m_canvas->drawableView())
        return;
    m_editor = new InlineEditorBackground(m_canvas->drawableView()->viewport());
    InlineTextEditorOverlay *field = m_editor->editor();
    field->setText(m_edit->inlineEditText());
    connect(field, &InlineTextEditorOverlay::textEdited, m_edit,
            &DocumentScreenInlineEdit::setInlineEditText);
    connect(field, &InlineTextEditorOverlay::committed, m_edit, &DocumentScreenInlineEdit::commitInlineEdit);
    connect(field, &InlineTextEditorOverlay::cancelled, m_edit, &DocumentScreenInlineEdit::cancelInlineEdit);
    placeEditor(m_edit->inlineEditViewRect());
    m_editor->show();
    m_editor->raise();
}

// After a scroll or a zoom the editor moves and scales with its line.
void CanvasInlineEditBinding::followLine()
{
    const std::optional<PDFTextLine> &line = m_edit->inlineEditLine();
    const std::optional<int> page = m_edit->inlineEditPageIndex();
    if (!m_editor || !line || !page || !m_canvas || !m_canvas->drawableView())
        return;
    placeEditor(
        m_canvas->drawableView()->convertToView(QRectF(line->x, line->y, line->width, line->height), *page));
}

void CanvasInlineEditBinding::placeEditor(const QRectF &lineInView)
{
    const PDFTextLine &line = *m_edit->inlineEditLine();
    const InlineEditFrame frame =
        InlineEditFrame::forLine(line, m_tab->viewerViewModel().scaleFactor(), lineInView);
    InlineTextEditorOverlay *field = m_editor->editor();
    field->setLook(frame.fontSize, line.fontName, frame.textColor, frame.multiLine);
    // The line's own text is never cut: the installed face may run a little wider than the PDF's.
    QRectF placed = frame.frame;
    const QFontMetricsF metrics(field->font());
    double widest = 0;
    for (const QString &part : line.text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(part));
    if (!frame.multiLine)
        placed.setWidth(std::max(placed.width(), std::ceil(widest) + textRoom));
    m_editor->setGeometry(placed.toAlignedRect());
}
